/*
 * Exercises JsonValue and its containers where storage matters: texts of many lengths copied and
 * moved, a part kept after its tree is gone, very deep chains freed, and decoded containers
 * changed in place. Trees come from ZQJSON::JsonDecode or are built from JsonArray and JsonObject,
 * and both kinds have to behave alike. Each test builds its own values, so the tests do not depend
 * on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "util/JsonValue.hpp"
#include "util/ZQJSON.hpp"

namespace {

using ZQUtils::JsonArray;
using ZQUtils::JsonObject;
using ZQUtils::JsonText;
using ZQUtils::JsonValue;
using ZQUtils::ZQJSON;

TEST(JsonValueTest, TextsAroundTheInlineLimitReadCopyAndMoveBack) {
  for (const std::size_t length : {0, 1, 14, 15, 16, 17, 300}) {
    const std::string text(length, 'x');
    const JsonValue value(text);
    EXPECT_EQ(value.GetString(), text) << length;
    JsonValue copy = value;
    EXPECT_EQ(copy, value) << length;
    const JsonValue moved = std::move(copy);
    EXPECT_EQ(moved.AsString(), text) << length;
    EXPECT_TRUE(copy.IsNone()) << length;  // NOLINT(bugprone-use-after-move): moved-from is none
    JsonText key(text);
    JsonText other = key;
    // key is still filled when the move lands on it, so this covers replacing an existing text,
    // not only filling an empty one.
    key = std::move(other);
    EXPECT_EQ(key, text) << length;
  }
}

TEST(JsonValueTest, DecodedPartsOutliveTheirTreeAndTheDecodingThread) {
  // The blocks of a decode share memory; each part must stay whole on its own.
  std::string json = "[";
  for (int i = 0; i < 2000; ++i) json += R"({"id":)" + std::to_string(i) + R"(,"tags":["a","b"]},)";
  json += "]";
  JsonValue kept;
  std::thread decoder([&] {
    JsonValue tree = ZQJSON::JsonDecode(json);
    // Only entry 1234 leaves the tree; the rest is destroyed when this lambda returns, still on
    // the decoding thread.
    kept = std::move((*tree.GetArray())[1234]);
  });
  decoder.join();
  // A second decode runs before kept is read, so memory released too early has a chance to be
  // overwritten and show up below.
  std::thread other([&] { EXPECT_EQ(ZQJSON::JsonDecode(json).GetArray()->size(), 2000u); });
  other.join();
  ASSERT_TRUE(kept.IsObject());
  EXPECT_EQ(kept.Find("id")->AsNumber(), 1234);
  EXPECT_EQ(ZQJSON::JsonEncode(kept), R"({"id":1234, "tags":["a", "b"]})");
}

TEST(JsonValueTest, ChainsFarDeeperThanTheStackIsDestroyed) {
  // Each level the last entry of the one above, as a decoded chain nests, under built lists and
  // tables with long keys and texts beside it: freed along the chain, not by recursion.
  JsonValue chain = ZQJSON::JsonDecode(R"([1,{"k":"leaf","child":[2,{}]}])");
  const std::string longText(20, 't');
  for (int level = 0; level < 300000; ++level) {
    if (level % 2 == 0) {
      JsonArray list{level};
      list.push_back(std::move(chain));
      chain = std::move(list);
    } else {
      JsonObject table;
      table.Set(longText, longText);
      table.Set("child", std::move(chain));
      chain = std::move(table);
    }
  }
  // The last level, 299999, is odd and leaves a table outermost; its child is the list of level
  // 299998, which holds the level number and the rest of the chain.
  ASSERT_EQ(chain.GetObject()->Find("child")->GetArray()->size(), 2u);
  chain = JsonValue();
  EXPECT_TRUE(chain.IsNone());
}

TEST(JsonValueTest, DecodedListsAndTablesChangeLikeBuiltOnes) {
  JsonValue tree = ZQJSON::JsonDecode(R"({"list":[1,2],"k":"v"})");
  // The reference points into tree, so it must not be used once Erase removes this member below.
  JsonArray& list = *tree.GetObject()->Find("list")->GetArray();
  for (int i = 3; i <= 100; ++i) list.push_back(i);
  EXPECT_EQ(list.size(), 100u);
  EXPECT_EQ(list.back().AsNumber(), 100);
  JsonObject& table = *tree.GetObject();
  for (int i = 0; i < 40; ++i) table.Set("n" + std::to_string(i), i);
  table.Set("k", "again");
  // list, k and n0 to n39 make 42; setting k again replaces its value and keeps it at index 1.
  EXPECT_EQ(table.size(), 42u);
  EXPECT_EQ(table.Find("n39")->AsNumber(), 39);
  EXPECT_EQ(table.members()[1].key, "k");
  EXPECT_TRUE(table.Erase("list"));
  EXPECT_EQ(table.Find("k")->AsString(), "again");
  EXPECT_EQ(table.Find("list"), nullptr);
}

TEST(JsonValueTest, AssigningAPartOfAValueToTheValue) {
  JsonValue value = JsonArray{JsonObject{{"inner", JsonArray{1, "two"}}}, 3};
  // The source lives inside the target, so the part has to be taken out before the old tree is
  // freed. The second assignment repeats this with a copy.
  value = std::move((*value.GetArray())[0]);
  EXPECT_EQ(value, JsonValue(JsonObject{{"inner", JsonArray{1, "two"}}}));
  value = *value.Find("inner");
  EXPECT_EQ(value, JsonValue(JsonArray{1, "two"}));
}

}  // namespace
