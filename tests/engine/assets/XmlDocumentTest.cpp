/*
 * Tests a read-only view of XML: Parse turns text into a document, and lightweight element handles
 * walk from its root to children, parents, attributes and text. Absent things yield empty handles
 * or values, while malformed input yields a document that is not ok and carries a message with an
 * offset. Handles must stay usable without the document object, and very deep nesting must not
 * exhaust the stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/XmlDocument.hpp"

namespace engine {
namespace {

// Reduces handles to their names so that order and duplicates can be compared in one step.
std::vector<std::string> Names(const std::vector<XmlElement>& elements) {
  std::vector<std::string> names;
  for (const auto& e : elements) names.push_back(e.name());
  return names;
}

// The shape of a translations file: languages with tags, lines with one child per tag.
constexpr const char* kLoc = R"(<?xml version="1.0" encoding="utf-8"?>
<body>
  <Languages>
    <English tag="en"/>
    <Russian tag="ru"/>
  </Languages>
  <Text>
    <Line text="Play"><en>Play</en><ru>&#1048;&#1075;&#1088;&#1072;&#1090;&#1100;</ru></Line>
    <!-- a comment between lines -->
    <Line text="You won!" extra="x"><en>You <b>won</b>!</en><en>Second</en><xx>ignored</xx></Line>
    <Line text="Empty"><en></en></Line>
    <Line text="Cdata"><en><![CDATA[a < b & c]]></en></Line>
  </Text>
</body>)";

TEST(XmlDocumentTest, ReadsElementsAttributesAndTextInDocumentOrder) {
  const auto doc = XmlDocument::Parse(kLoc);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const XmlElement body = doc.root();
  EXPECT_EQ(body.name(), "body");
  // The root has no parent element, and an empty handle converts to false.
  EXPECT_FALSE(body.Parent());
  EXPECT_EQ(Names(body.Children()), (std::vector<std::string>{"Languages", "Text"}));

  const auto languages = body.FirstChild("Languages").Children();
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[1].name(), "Russian");
  EXPECT_EQ(languages[1].Attribute("tag"), "ru");
  // Handles compare by the node they refer to, so two routes to the same element are equal.
  EXPECT_EQ(languages[1].Parent(), body.FirstChild("Languages"));

  const auto lines = body.FirstChild("Text").Children("Line");
  ASSERT_EQ(lines.size(), 4u);  // the comment is no element
  EXPECT_EQ(lines[0].AttributeOr("text", "?"), "Play");
  // The source holds decimal character references, and the text comes back as UTF-8: &#1048; is
  // U+0418, which becomes the bytes D0 98.
  EXPECT_EQ(lines[0].FirstChild("ru").InnerText(),
            "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\xD1\x82\xD1\x8C");  // entities decoded
  EXPECT_EQ(Names(lines[1].Children()), (std::vector<std::string>{"en", "en", "xx"}));
  // The text of nested elements is joined in order: "You ", "won" and "!" give one string without
  // the b tags.
  EXPECT_EQ(lines[1].FirstChild("en").InnerText(), "You won!");  // markup inside is dropped
  EXPECT_EQ(lines[1].LastChild("en").InnerText(), "Second");
  EXPECT_EQ(lines[1].Attributes(), (std::vector<std::pair<std::string, std::string>>{
                                       {"text", "You won!"}, {"extra", "x"}}));
  EXPECT_EQ(lines[2].FirstChild("en").InnerText(), "");
  EXPECT_EQ(lines[3].FirstChild("en").InnerText(), "a < b & c");
  // The search covers all depths: the four lines hold 1, 2, 1 and 1 en elements, five in all.
  EXPECT_EQ(doc.FindAll("en").size(), 5u);
  // The root itself is among the candidates, not only what lies below it.
  EXPECT_EQ(Names(doc.FindAll("body")), (std::vector<std::string>{"body"}));
}

TEST(XmlDocumentTest, MissingThingsAreEmptyNotErrors) {
  const auto doc = XmlDocument::Parse("<a><b/></a>");
  ASSERT_TRUE(doc.ok());
  const XmlElement b = doc.root().FirstChild("b");
  EXPECT_FALSE(b.HasAttribute("text"));
  EXPECT_EQ(b.Attribute("text"), std::nullopt);
  EXPECT_EQ(b.AttributeOr("text", "fallback"), "fallback");
  // A failed lookup gives an empty handle on which further calls are still allowed, so callers can
  // chain lookups and test once at the end.
  const XmlElement none = doc.root().FirstChild("nothing");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.name(), "");
  EXPECT_TRUE(none.Children().empty());
  EXPECT_EQ(none.InnerText(), "");
  EXPECT_FALSE(none.Parent());
}

TEST(XmlDocumentTest, ElementsOutliveTheirDocumentObject) {
  // Assigned inside the block and read after doc is destroyed, so the handle has to keep the
  // parsed tree alive by itself.
  XmlElement line;
  {
    const auto doc = XmlDocument::Parse("<r><line id='7'>text</line></r>");
    line = doc.root().FirstChild("line");
  }
  EXPECT_EQ(line.Attribute("id"), "7");
  EXPECT_EQ(line.InnerText(), "text");
}

TEST(XmlDocumentTest, VeryDeepDocumentsAreWalkedWithoutExhaustingTheStack) {
  // With one call per level, even 100 bytes of stack a level would need about 20 MB, more than the
  // usual 8 MB. Parsing, searching, collecting text and destroying the document all have to manage
  // this depth.
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  text += "<body>deep</body>";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  const auto document = XmlDocument::Parse(text);
  ASSERT_TRUE(document.ok()) << document.error();
  const auto bodies = document.FindAll("body");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].InnerText(), "deep");
  // Starts at the outermost element, so the text is gathered through all 200000 levels.
  EXPECT_EQ(document.root().InnerText(), "deep");
}

TEST(XmlDocumentTest, ByteOrderMarkIsAccepted) {
  const auto doc = XmlDocument::Parse("\xEF\xBB\xBF<root>x</root>");
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.root().InnerText(), "x");
}

struct BadXml {
  const char* name;
  // A std::string with an explicit length, so that the NulInside row can carry a zero byte: its 7
  // bytes are <a>, the zero and </a.
  std::string text;
  // The lowest offset accepted. The exact position is left to the parser, up to the end of the
  // text: Unclosed is 12 bytes long, so 6 to 12 passes.
  std::size_t minOffset;
};

class MalformedXmlTest : public ::testing::TestWithParam<BadXml> {};

TEST_P(MalformedXmlTest, GivesAClearErrorWithTheOffset) {
  const auto& param = GetParam();
  const auto doc = XmlDocument::Parse(param.text);
  EXPECT_FALSE(doc.ok());
  // A failed parse exposes no partial tree: the root is empty and searches find nothing, even
  // where the text began with a valid element.
  EXPECT_FALSE(doc.root());
  EXPECT_TRUE(doc.FindAll("a").empty());
  EXPECT_NE(doc.error().find("offset"), std::string::npos) << doc.error();
  EXPECT_GE(doc.errorOffset(), param.minOffset) << doc.error();
  EXPECT_LE(doc.errorOffset(), param.text.size()) << doc.error();
}

// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedXmlTest,
    ::testing::Values(BadXml{"Empty", "", 0}, BadXml{"OnlyText", "just words", 0},
                      BadXml{"Unclosed", "<body><Text>", 6},
                      BadXml{"Mismatched", "<a><b></a></b>", 6},
                      BadXml{"BadAttribute", "<a x=1/>", 3}, BadXml{"TwoRoots", "<a/><b>", 0},
                      BadXml{"NulInside", std::string("<a>\0</a", 7), 3},
                      BadXml{"TruncatedComment", "<a><!-- never ends", 3}),
    [](const ::testing::TestParamInfo<BadXml>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
