// The XML reader on arbitrary text: it either refuses the text with a reason or gives a tree
// that every reading operation walks safely.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/XmlDocument.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document =
      engine::XmlDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!document.ok()) {
    if (document.error().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const auto root = document.root();
  (void)root.InnerText();
  for (const auto& element : document.FindAll("body")) (void)element.InnerText();
  for (const auto& child : root.Children()) {
    (void)child.name();
    (void)child.Attribute("tag");
    (void)child.Children("Line");
  }
  return 0;
}
