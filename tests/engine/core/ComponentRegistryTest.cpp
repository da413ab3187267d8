// Component types by name: creation, names of types, and replacement of a name.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"

using engine::Component;
using engine::ComponentRegistry;

namespace {

// Empty types that differ only in identity. RegUnnamed is never registered, so that NameOf can be
// asked about an unknown type.
class RegFirst : public Component {};
class RegSecond : public Component {};
class RegUnnamed : public Component {};
class RegOld : public Component {};
class RegNew : public Component {};

TEST(ComponentRegistryTest, CreatesByNameAndNamesTypes) {
  ComponentRegistry::Register<RegFirst>("RegFirst");
  EXPECT_TRUE(ComponentRegistry::Has("RegFirst"));
  auto made = ComponentRegistry::Create("RegFirst");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(dynamic_cast<RegFirst*>(made.get()), nullptr);
  // made is still alive here, so a second object at the same address is ruled out.
  EXPECT_NE(ComponentRegistry::Create("RegFirst"), made);  // a new instance each time
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(RegFirst)), "RegFirst");

  EXPECT_FALSE(ComponentRegistry::Has("RegMissing"));
  // An unknown name, the empty one included, gives null and not an exception.
  EXPECT_EQ(ComponentRegistry::Create("RegMissing"), nullptr);
  EXPECT_EQ(ComponentRegistry::Create(""), nullptr);
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(RegUnnamed)), "");
}

// RegOld has two names and loses "RegSwap" to RegNew. NameOf must then fall back to "RegKeep" and
// not go on reporting a name that now creates another type.
TEST(ComponentRegistryTest, RegisteringANameAgainReplacesIt) {
  ComponentRegistry::Register<RegOld>("RegKeep");
  ComponentRegistry::Register<RegOld>("RegSwap");
  ComponentRegistry::Register<RegNew>("RegSwap");
  EXPECT_NE(dynamic_cast<RegNew*>(ComponentRegistry::Create("RegSwap").get()), nullptr);
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(RegNew)), "RegSwap");
  // The replaced type is still known under its other name.
  EXPECT_EQ(ComponentRegistry::NameOf(typeid(RegOld)), "RegKeep");
  EXPECT_NE(dynamic_cast<RegOld*>(ComponentRegistry::Create("RegKeep").get()), nullptr);
}

TEST(ComponentRegistryTest, NamesAreSorted) {
  // "RegZeta" is registered before "RegAlpha", so plain registration order would fail the check.
  // The list may hold names from other tests too, which is why the two are looked up instead of
  // comparing the whole list.
  ComponentRegistry::Register<RegSecond>("RegZeta");
  ComponentRegistry::Register<RegFirst>("RegAlpha");
  const auto names = ComponentRegistry::Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "RegAlpha"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "RegZeta"), names.end());
}

}  // namespace
