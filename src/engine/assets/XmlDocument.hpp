#pragma once
// A small XML reader: parse a text into a document, then walk its elements (names, attributes by
// name, inner text, child elements in document order, the parent). Parsing never throws: a bad
// text gives a document with `ok() == false`, an error message and the byte offset it refers to.
// Elements are light handles that keep their document alive; an empty handle (a missing child)
// answers every question with "nothing".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace engine {

class XmlElement {
 public:
  /// An empty handle.
  XmlElement() = default;

  /// False for an empty handle.
  explicit operator bool() const { return node_ != nullptr; }
  bool empty() const { return node_ == nullptr; }

  /// Element name ("Line"); "" for an empty handle.
  std::string name() const;
  bool HasAttribute(std::string_view name) const;
  /// The attribute's value with entities decoded; nullopt when the element has no such attribute.
  std::optional<std::string> Attribute(std::string_view name) const;
  /// The attribute's value, or `fallback` when absent.
  std::string AttributeOr(std::string_view name, std::string_view fallback) const;
  /// Every attribute as (name, value), in document order.
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  /// All text inside the element and its descendants, concatenated in document order (CDATA
  /// included, markup removed, entities decoded).
  std::string InnerText() const;

  /// Child elements in document order (text, comments and processing instructions skipped).
  std::vector<XmlElement> Children() const;
  /// Child elements with exactly this name, in document order.
  std::vector<XmlElement> Children(std::string_view name) const;
  /// The first / last child element with this name; empty when there is none.
  XmlElement FirstChild(std::string_view name) const;
  XmlElement LastChild(std::string_view name) const;
  /// Every descendant element with this name, in document order (not the element itself).
  std::vector<XmlElement> Descendants(std::string_view name) const;
  /// The parent element; empty for the root element.
  XmlElement Parent() const;

  /// Same element of the same document.
  bool operator==(const XmlElement& other) const { return node_ == other.node_; }

 private:
  friend class XmlDocument;
  XmlElement(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node_struct* node)
      : document_(std::move(document)), node_(node) {}

  std::shared_ptr<const pugi::xml_document> document_;
  pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
 public:
  /// An empty document (not ok, no root).
  XmlDocument() = default;

  /// Parses `text` (UTF-8, an optional byte-order mark). Never throws.
  [[nodiscard]] static XmlDocument Parse(std::string_view text);

  /// True when the text parsed and has a root element.
  bool ok() const { return error_.empty() && document_ != nullptr; }
  /// Why parsing failed ("unexpected end of data at offset 42"); "" when ok.
  const std::string& error() const { return error_; }
  /// Byte offset into the text where the fault was found; 0 when ok.
  std::size_t errorOffset() const { return errorOffset_; }

  /// The root element; empty when not ok.
  XmlElement root() const;
  /// Every element with this name in the document, the root included, in document order.
  std::vector<XmlElement> FindAll(std::string_view name) const;

 private:
  std::shared_ptr<const pugi::xml_document> document_;
  std::string error_;
  std::size_t errorOffset_ = 0;
};

}  // namespace engine
