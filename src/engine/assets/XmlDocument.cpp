/*
 * Parses XML text with pugixml and hands out light element handles for reading the tree. `Parse`
 * yields either a document or an error text; from there `root` or `FindAll` gives the first
 * handles, and each handle leads to others, passing the document along with the node. An empty
 * handle answers with empty results, so lookups can be chained without a check at each step.
 */
#include "engine/assets/XmlDocument.hpp"

#include <exception>
#include <pugixml.hpp>

namespace engine {
namespace {

// Wraps the raw pointer kept in an element, the reverse of `internal_object()`; nothing is copied.
pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

// Visits every node below `root` in document order. Iterative: the depth of a document is
// outside input, and recursion over it could exhaust the stack.
template <class Visit>
void WalkBelow(const pugi::xml_node& root, Visit visit) {
  // `root` itself is not visited. If it holds b and d, and b holds c, the order is b, c, d: after
  // c the walk climbs to b, moves to its sibling d, then climbs to `root` and stops.
  pugi::xml_node node = root.first_child();
  while (node) {
    visit(node);
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (!node.next_sibling()) {
      node = node.parent();
      // Tested before looking for a sibling again; otherwise the walk would run on into the
      // siblings of `root`.
      if (!node || node == root) return;
    }
    node = node.next_sibling();
  }
}

void AppendText(const pugi::xml_node& node, std::string& out) {
  WalkBelow(node, [&](const pugi::xml_node& n) {
    // Pieces are joined without a separator: "one", a child holding "two", then "three" give
    // "onetwothree". Whitespace-only text between elements is already dropped by pugixml's default
    // parse options.
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
  });
}

void CollectNamed(const pugi::xml_node& node, std::string_view name,
                  std::vector<pugi::xml_node>& out) {
  WalkBelow(node, [&](const pugi::xml_node& n) {
    // The whole name is compared, including a namespace prefix. Matches nested in other matches
    // are collected too.
    if (n.type() == pugi::node_element && name == n.name()) out.push_back(n);
  });
}

}  // namespace

std::string XmlElement::name() const { return node_ ? Node(node_).name() : std::string(); }

bool XmlElement::HasAttribute(std::string_view name) const { return Attribute(name).has_value(); }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  // By comparison rather than pugi's lookup by C string: `name` need not be NUL-terminated.
  for (pugi::xml_attribute a = Node(node_).first_attribute(); a; a = a.next_attribute()) {
    // When a name is repeated, the first attribute wins.
    if (name == a.name()) return std::string(a.value());
  }
  return std::nullopt;
}

std::string XmlElement::AttributeOr(std::string_view name, std::string_view fallback) const {
  auto value = Attribute(name);
  // The fallback serves only a missing attribute; one that is present but empty gives an empty
  // string.
  return value ? *value : std::string(fallback);
}

// A list of pairs rather than a map, which keeps document order and repeated names.
std::vector<std::pair<std::string, std::string>> XmlElement::Attributes() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (!node_) return out;
  for (pugi::xml_attribute a = Node(node_).first_attribute(); a; a = a.next_attribute())
    out.emplace_back(a.name(), a.value());
  return out;
}

std::string XmlElement::InnerText() const {
  std::string text;
  if (node_) AppendText(Node(node_), text);
  return text;
}

std::vector<XmlElement> XmlElement::Children() const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling()) {
    // Direct children only; text and other non-element nodes are skipped.
    if (c.type() == pugi::node_element) out.push_back(XmlElement(document_, c.internal_object()));
  }
  return out;
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && name == c.name())
      out.push_back(XmlElement(document_, c.internal_object()));
  }
  return out;
}

XmlElement XmlElement::FirstChild(std::string_view name) const {
  auto all = Children(name);
  // No match gives an empty handle, so `FirstChild("a").FirstChild("b").InnerText()` is just empty
  // when "a" is missing.
  return all.empty() ? XmlElement() : all.front();
}

XmlElement XmlElement::LastChild(std::string_view name) const {
  auto all = Children(name);
  return all.empty() ? XmlElement() : all.back();
}

std::vector<XmlElement> XmlElement::Descendants(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  std::vector<pugi::xml_node> nodes;
  // The element itself is not among the results, even if it has the name.
  CollectNamed(Node(node_), name, nodes);
  for (auto& n : nodes) out.push_back(XmlElement(document_, n.internal_object()));
  return out;
}

XmlElement XmlElement::Parent() const {
  if (!node_) return {};
  pugi::xml_node parent = Node(node_).parent();
  // The parent of the root element is pugixml's document node, which is no element, so climbing
  // ends with an empty handle.
  if (!parent || parent.type() != pugi::node_element) return {};
  return XmlElement(document_, parent.internal_object());
}

XmlDocument XmlDocument::Parse(std::string_view text) {
  XmlDocument out;
  try {
    auto document = std::make_shared<pugi::xml_document>();
    // `load_buffer` copies the text, so the view may end after this call and needs no terminating
    // NUL.
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
      out.errorOffset_ = static_cast<std::size_t>(result.offset);
      out.error_ =
          std::string(result.description()) + " at offset " + std::to_string(out.errorOffset_);
      return out;
    }
    // Text without a top-level element is treated as an error, so `root` has an element to return
    // for every document stored.
    if (!document->document_element()) {
      out.error_ = "no root element at offset 0";
      return out;
    }
    // Stored only after both checks, so a failed parse leaves `document_` unset.
    out.document_ = std::move(document);
  } catch (const std::exception& e) {
    out.error_ = std::string("cannot parse: ") + e.what() + " at offset 0";
  }
  return out;
}

XmlElement XmlDocument::root() const {
  // Must come first: after a failed parse there is no document to dereference.
  if (!ok()) return {};
  return XmlElement(document_, document_->document_element().internal_object());
}

std::vector<XmlElement> XmlDocument::FindAll(std::string_view name) const {
  std::vector<XmlElement> out;
  XmlElement top = root();
  if (!top) return out;
  // `Descendants` leaves out its starting element, so the root is tested here, and first, to keep
  // document order.
  if (name == top.name()) out.push_back(top);
  for (auto& e : top.Descendants(name)) out.push_back(std::move(e));
  return out;
}

}  // namespace engine
