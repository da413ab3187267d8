// Scene files: every check names the file, the object and the fault, and creates nothing; a
// good file creates the hierarchy with its fields bound before OnCreate; templates copy cleanly.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneFile.hpp"
#include "engine/core/SceneObject.hpp"
#include "support/TestFolder.hpp"

using engine::Component;
using engine::Ref;
using engine::SceneFile;
using engine::SceneFileError;
using engine::SceneObject;
using engine::TemplateRef;
using engine::Vector3;

namespace {

// The numeric values matter as well as the names: 0, 1 and 2 match the positions in the name list
// that Probe binds for "mode". The bad case with mode 3 counts on there being no fourth value, so
// adding or reordering values means changing the list and the table too.
enum class Mode { Slow, Fast, Turbo };

class Weapon : public Component {
 public:
  int ammo = 0;
  void BindFields(engine::FieldBinder& b) override { b.Field("ammo", ammo); }
};
// Adds nothing of its own. It inherits the binding of "ammo" and lets a test show that a
// Ref<Weapon> field accepts a derived component.
class HeavyWeapon : public Weapon {};
// Binds no fields, so any key under "fields" is an unknown one. It also serves as the component
// that is not a Weapon when "gun" is pointed at it.
class Plain : public Component {};

/// One field of each kind, and what OnCreate saw of them.
class Probe : public Component {
 public:
  bool flag = false;
  int count = 0;
  // A float ends near 3.4e38, while JSON numbers are read as doubles. The table's -3.5e38
  // therefore parses well but lies just past what this field can hold.
  float speed = 0;
  double precise = 0;
  std::string label;
  engine::Vector2 v2;
  Vector3 v3;
  engine::Color color;
  engine::Rect rect;
  std::vector<std::string> words;
  std::vector<int> ints;
  std::vector<float> floats;
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> targets;
  TemplateRef shell;
  std::vector<TemplateRef> shells;
  Ref<Weapon> gun;
  Mode mode = Mode::Slow;
  Mode rawMode = Mode::Slow;
  int hex = 0;

  // Counters rather than flags, so that a hook called twice shows up as well as one never called.
  int creates = 0;
  int enables = 0;
  // Starts at -1 to keep two failures apart: -1 after loading means OnCreate never ran, while 0
  // means it ran before "speed" was bound.
  float speedAtCreate = -1;
  bool targetAtCreate = false;
  bool gunAtCreate = false;

  // The strings here are the keys a scene writes under "fields", and the error texts expected in
  // the bad cases quote them. Renaming a key breaks the scenes in the tests even though the C++
  // member keeps its name.
  void BindFields(engine::FieldBinder& b) override {
    b.Field("flag", flag);
    b.Field("count", count);
    b.Field("speed", speed);
    b.Field("precise", precise);
    b.Field("label", label);
    b.Field("v2", v2);
    b.Field("v3", v3);
    b.Field("color", color);
    b.Field("rect", rect);
    b.Field("words", words);
    b.Field("ints", ints);
    b.Field("floats", floats);
    b.Field("target", target);
    b.Field("targets", targets);
    b.Field("shell", shell);
    b.Field("shells", shells);
    b.Field("gun", gun);
    // A name's index in the list is its enum value, so "Turbo" at index 2 gives Mode::Turbo. The
    // same list is what the error for an unknown name prints as the accepted choices.
    b.Field("mode", mode, {"Slow", "Fast", "Turbo"});
    // Bound without names, so the scene gives the number itself: 1 becomes Mode::Fast.
    b.Field("rawMode", rawMode);
    // The custom reader gets the raw JSON value and stores the result itself through the captured
    // this. To refuse a value it fills in error and returns false; the expected message shows the
    // field name being put in front of that text.
    b.Custom("hex", [this](const nlohmann::json& j, std::string& error) {
      // The type check has to come first, because get<std::string>() throws on a value that is not
      // a string. Calling rfind with position 0 can match only at the start, so a result of 0
      // means the text begins with "0x".
      if (!j.is_string() || j.get<std::string>().rfind("0x", 0) != 0) {
        error = "expected a \"0x..\" string";
        return false;
      }
      // Drops the two prefix characters and reads the rest in base 16: "0x1F" leaves "1F", which
      // is 31.
      hex = std::stoi(j.get<std::string>().substr(2), nullptr, 16);
      return true;
    });
  }

 protected:
  // Copies what is bound at this moment. Looking at the fields after loading could not tell
  // whether they were set before or after this hook ran.
  void OnCreate() override {
    ++creates;
    speedAtCreate = speed;
    targetAtCreate = static_cast<bool>(target);
    gunAtCreate = static_cast<bool>(gun);
  }
  void OnEnable() override { ++enables; }
};

// Gives each test its own folder and its own Engine, so files and scene objects do not carry over
// from one test to the next. A test writes JSON into the folder, reads it through SceneFile and
// then inspects the live objects.
class SceneFileTest : public ::testing::Test {
 protected:
  // Runs before each test, so within one process the same type names are registered again and
  // again. The component types are known and the content folder exists before the engine is built.
  void SetUp() override {
    engine::ComponentRegistry::Register<Probe>("TestProbe");
    engine::ComponentRegistry::Register<Weapon>("TestWeapon");
    engine::ComponentRegistry::Register<HeavyWeapon>("TestHeavyWeapon");
    engine::ComponentRegistry::Register<Plain>("TestPlain");
    std::filesystem::create_directories(root_ / "content" / "templates");
    engine::EngineConfig config;
    config.contentRoot = root_ / "content";
    config.dataDir = root_ / "data";
    // The content folder holds nothing but an empty templates folder at this point, so the engine
    // is told not to load a build list.
    config.loadBuildList = false;
    engine_ = std::make_unique<engine::Engine>(config);
  }
  // Destroys the engine while folder_ is still alive, since the fixture's members are destroyed
  // only after TearDown.
  void TearDown() override { engine_.reset(); }

  // Creates missing parent folders and replaces earlier content, so a test may write "scene.json"
  // repeatedly. The stream is a temporary that closes at the end of its statement, which puts the
  // text on disk before the path is handed to a reader. Binary mode keeps line ends as written.
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The file's base name is the name by which scenes refer to the template: "Mine" is written to
  // Mine.json and used as {"template": "Mine"}.
  void WriteTemplate(const std::string& name, const std::string& text) {
    Write("content/templates/" + name + ".json", text);
  }
  /// Reads and instantiates; fails the test on a read error.
  std::unique_ptr<SceneFile> Load(const std::string& text) {
    SceneFileError error;
    auto file = SceneFile::Read(Write("scene.json", text), error);
    // This must be an EXPECT, since a fatal assertion cannot be used in a function that returns a
    // value. After a failure the caller gets null, so tests that use the file check it first.
    EXPECT_NE(file, nullptr) << error.ToString();
    // The created objects do not depend on the returned SceneFile. Several tests drop the result
    // at once and still find their objects in the world.
    if (file) file->Instantiate();
    return file;
  }

  // Named after the process too: ctest runs each test alone and again inside the whole
  // executable's run, often at the same time.
  test_support::TestFolder folder_{"scenefile"};
  // Initialised from folder_, so it must stay declared after it: members are initialised in order
  // of declaration.
  const std::filesystem::path root_ = folder_.path();
  std::unique_ptr<engine::Engine> engine_;
};

// Reports a missing path but still returns null, because the check is not fatal.
SceneObject* Find(const std::string& path) {
  SceneObject* found = SceneObject::Find(path);
  EXPECT_NE(found, nullptr) << path;
  return found;
}

// Compares with a tolerance because rotations and the positions derived from them go through float
// trigonometry, so 90 degrees need not come back exactly.
void ExpectVector(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4);
  EXPECT_NEAR(v.y, y, 1e-4);
  EXPECT_NEAR(v.z, z, 1e-4);
}

// --- Bad files ------------------------------------------------------------------------------

struct BadCase {
  // Becomes part of the test's name once other characters are turned into underscores, so two
  // labels must still differ after that: "not json" and "not-json" would clash.
  const char* label;
  const char* text;
  const char* object;               // expected object path ("" = none)
  const char* message;              // expected substring of the message
  const char* file = "scene.json";  // expected file, relative to the test folder
};

// A scene with one object of each role, so that each bad case changes one thing.
#define PROBE(fields)                                                                    \
  R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "fields": )" fields \
  R"(}]}, {"name": "B", "components": [{"type": "TestPlain"}]}]})"

const BadCase kBadCases[] = {
    {"not json", "{\"objects\": [\n  {\"name\": \"A\",]\n}", "", "not valid JSON"},
    {"not json has line", "{\"objects\": [\n  {\"name\": \"A\",]\n}", "", "line 2"},
    {"empty file", "", "", "not valid JSON"},
    {"top level array", "[]", "", "top level must be a JSON object, got array"},
    {"objects missing", "{}", "", "\"objects\" is missing"},
    {"objects not array", R"({"objects": {"name": "A"}})", "", "\"objects\" must be an array"},
    {"unknown top-level key", R"({"objects": [], "templtes": {}})", "",
     "unknown top-level key \"templtes\""},
    {"object not an object", R"({"objects": [3]})", "objects[0]", "must be a JSON object"},
    {"no name", R"({"objects": [{"tag": "x"}]})", "objects[0]", "no \"name\""},
    {"name not string", R"({"objects": [{"name": 3}]})", "objects[0]", "\"name\" must be a string"},
    {"child without name", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {}]}]})",
     "A/children[1]", "no \"name\""},
    {"typo in object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "A",
     "unknown key \"postion\""},
    {"position arity", R"({"objects": [{"name": "A", "position": [0, 1]}]})", "A",
     "\"position\" must be an array of 3 numbers, got array of 2"},
    {"scale not numbers", R"({"objects": [{"name": "A", "scale": [1, "1", 1]}]})", "A",
     "\"scale\"[1] must be a number"},
    {"active not bool", R"({"objects": [{"name": "A", "active": 1}]})", "A",
     "\"active\" must be a boolean"},
    {"survives on a child",
     R"({"objects": [{"name": "A", "children": [{"name": "C", "survivesSceneLoads": true}]}]})",
     "A/C", "only for root objects"},
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "A", "unknown component type \"Nope\""},
    {"component without type", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
     "A", "needs a \"type\""},
    {"typo in component key",
     R"({"objects": [{"name": "A", "components": [{"type": "TestPlain", "enabld": false}]}]})", "A",
     "unknown key \"enabld\""},
    {"unknown field", PROBE(R"({"sped": 2})"), "A",
     "component \"TestProbe\": unknown field \"sped\""},
    {"field on fieldless component",
     R"({"objects": [{"name": "A", "components": [{"type": "TestPlain", "fields": {"x": 1}}]}]})",
     "A", "unknown field \"x\""},
    {"string for number", PROBE(R"({"speed": "fast"})"), "A",
     "field \"speed\": expected number, got string"},
    {"fraction for int", PROBE(R"({"count": 2.5})"), "A", "field \"count\": expected whole number"},
    {"number for bool", PROBE(R"({"flag": 1})"), "A",
     "field \"flag\": expected boolean, got number"},
    {"vector arity", PROBE(R"({"v3": [1, 2]})"), "A",
     "field \"v3\": expected array of 3 numbers, got array of 2"},
    {"colour arity", PROBE(R"({"color": [1, 2]})"), "A", "expected array of 3 or 4 numbers"},
    {"list item type", PROBE(R"({"words": ["a", 2]})"), "A", "expected string at [1], got number"},
    {"float beyond range", PROBE(R"({"speed": 1e300})"), "A",
     "field \"speed\": number 1e+300 is out of range for a float"},
    {"negative float beyond range", PROBE(R"({"speed": -3.5e38})"), "A",
     "out of range for a float"},
    {"vector item beyond range", PROBE(R"({"v3": [0, 1e39, 0]})"), "A",
     "field \"v3\": at [1]: number 1e+39 is out of range"},
    {"list item beyond range", PROBE(R"({"floats": [1, 2, -1e300]})"), "A",
     "field \"floats\": at [2]: number -1e+300 is out of range"},
    {"position beyond range", R"({"objects": [{"name": "A", "position": [0, 0, 1e300]}]})", "A",
     "\"position\"[2]: number 1e+300 is out of range for a float"},
    {"dangling object", PROBE(R"({"target": {"object": "Ghost"}})"), "A",
     "field \"target\": no object \"Ghost\""},
    {"dangling child path", PROBE(R"({"target": {"object": "B/Missing"}})"), "A",
     "no object \"B/Missing\""},
    {"dangling in list", PROBE(R"({"targets": [{"object": "B"}, {"object": "Ghost"}]})"), "A",
     "field \"targets[1]\": no object \"Ghost\""},
    {"reference typo", PROBE(R"({"target": {"objct": "B"}})"), "A",
     "the key \"object\" is missing"},
    {"reference extra key", PROBE(R"({"target": {"object": "B", "component": "TestPlain"}})"), "A",
     "unknown key \"component\""},
    {"reference as string", PROBE(R"({"target": "B"})"), "A", "got string"},
    {"dangling component", PROBE(R"({"gun": {"object": "B", "component": "TestWeapon"}})"), "A",
     "object \"B\" has no component \"TestWeapon\""},
    {"no component of type", PROBE(R"({"gun": {"object": "B"}})"), "A",
     "has no component of the field's type"},
    {"component of wrong type", PROBE(R"({"gun": {"object": "B", "component": "TestPlain"}})"), "A",
     "is not of the field's type"},
    {"unknown template", PROBE(R"({"shell": {"template": "Nope"}})"), "A",
     "unknown template \"Nope\""},
    {"unknown enum name", PROBE(R"({"mode": "Fastt"})"), "A",
     "unknown enum name \"Fastt\" (expected one of Slow, Fast, Turbo)"},
    {"enum number out of range", PROBE(R"({"mode": 3})"), "A", "out of range"},
    {"enum wrong type", PROBE(R"({"mode": true})"), "A", "expected enum name or number"},
    {"custom reader refuses", PROBE(R"({"hex": "1F"})"), "A", "field \"hex\": expected a \"0x..\""},
    {"fault in a template",
     R"({"objects": [], "templates": {"Grenade": {"children": [{"name": "Trail",
        "components": [{"type": "TestProbe", "fields": {"speed": []}}]}]}}})",
     "Grenade/Trail", "in template \"Grenade\": component \"TestProbe\": field \"speed\""},
    {"template reference leaves template",
     R"({"objects": [], "templates": {"Grenade": {"components": [{"type": "TestProbe",
        "fields": {"target": {"object": "Trail"}}}]}}})",
     "Grenade", "no object \"Trail\""},
    {"fault in a template file", PROBE(R"({"shell": {"template": "Broken"}})"), "Broken",
     "unknown key \"colour\"", "content/templates/Broken.json"},
};

class SceneFileBadTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

// Calls Read and never Instantiate, so the fault must be found while reading. References,
// component types and field values are therefore checked before any object of the scene exists.
TEST_P(SceneFileBadTest, NamesTheFaultAndCreatesNothing) {
  const BadCase& c = GetParam();
  // Written for each row, though only the last one refers to it. The other rows still expect their
  // own fault in scene.json, so this file must not get in their way.
  WriteTemplate("Broken", R"({"name": "Broken", "colour": [1, 0, 0]})");
  SceneFileError error;
  auto file = SceneFile::Read(Write("scene.json", c.text), error);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(error.file, (root_ / c.file).string());
  EXPECT_EQ(error.object, c.object);
  EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
  // SetUp creates no scene objects, so anything found here would have come from the refused file.
  EXPECT_TRUE(engine::World::Current().Objects().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SceneFileBadTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) {
                           std::string name = info.param.label;
                           for (char& ch : name) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names. The cast is needed because isalnum is undefined for negative
                             // char values.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The reader and the copies of field values recurse per level; a hostile depth must be refused
// before either runs, whether it nests objects or a field's value.
TEST_F(SceneFileTest, RefusesDeepNestingWithoutOverflowingTheStack) {
  // Far beyond any real scene, so that recursing once per level would be likely to exhaust the
  // stack rather than pass by luck.
  constexpr int kLevels = 100000;
  auto repeat = [](std::string_view piece, int n) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  // Each level opens an object and its children array, and the second repeat closes them in the
  // same number. The text is valid JSON with known keys, which leaves depth as the one thing to
  // refuse.
  const std::string deepChildren = R"({"objects": [)" +
                                   repeat(R"({"name": "A", "children": [)", kLevels) +
                                   repeat("]}", kLevels) + "]}";
  // Here the objects are shallow and the depth is in one field's value. "hex" would refuse an
  // array anyway, but the expected message shows that depth is judged before the custom reader is
  // asked.
  const std::string deepValue = std::string(R"({"objects": [{"name": "A", "components": [)") +
                                R"({"type": "TestProbe", "fields": {"hex": )" +
                                repeat("[", kLevels) + repeat("]", kLevels) + "}}]}]}";
  // Has no scene structure at all. Its key "a" would be a fault of its own, so getting the depth
  // message proves that depth is checked before keys.
  const std::string deepJunk = repeat("{\"a\":", kLevels) + "1" + repeat("}", kLevels);
  // Iterates over pointers because a braced list of strings would copy these very large texts.
  for (const std::string* text : {&deepChildren, &deepValue, &deepJunk}) {
    SceneFileError error;
    EXPECT_EQ(SceneFile::Read(Write("scene.json", *text), error), nullptr);
    EXPECT_EQ(error.file, (root_ / "scene.json").string());
    EXPECT_NE(error.message.find("nested too deeply"), std::string::npos) << error.ToString();
  }
  // A template file in content/templates passes the same reader.
  WriteTemplate("Deep", repeat(R"({"name": "D", "children": [)", kLevels) + repeat("]}", kLevels));
  SceneFileError error;
  // The scene itself is shallow; the depth is reached only by following its reference to the
  // template file.
  EXPECT_EQ(
      SceneFile::Read(Write("scene.json", PROBE(R"({"shell": {"template": "Deep"}})")), error),
      nullptr);
  EXPECT_NE(error.message.find("nested too deeply"), std::string::npos) << error.ToString();
  EXPECT_TRUE(engine::World::Current().Objects().empty());

  // Ordinary depth still loads.
  Load(R"({"objects": [)" + repeat(R"({"name": "A", "children": [)", 30) + repeat("]}", 30) + "]}");
}

TEST_F(SceneFileTest, MissingFileAndErrorLine) {
  SceneFileError error;
  // This file is never written, so opening it is what fails.
  EXPECT_EQ(SceneFile::Read(root_ / "absent.json", error), nullptr);
  EXPECT_NE(error.message.find("cannot open"), std::string::npos);

  // Reuses the error object from the failed open, so the second read must replace what the first
  // one left there.
  EXPECT_FALSE(SceneFile::Read(Write("scene.json", PROBE(R"({"speed": "x"})")), error));
  // Pins the whole line, where the table checks only parts: file, then object, then component,
  // field and fault, separated by colons.
  EXPECT_EQ(error.ToString(), (root_ / "scene.json").string() +
                                  ": object \"A\": component \"TestProbe\": field \"speed\": "
                                  "expected number, got string");
}

// --- A good file ----------------------------------------------------------------------------

TEST_F(SceneFileTest, CreatesHierarchyTransformsTagsAndActiveFlags) {
  Load(R"({"objects": [
    {"name": "Player", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2], "survivesSceneLoads": true,
     "children": [{"name": "Camera", "position": [0, 2, -5],
                   "children": [{"name": "Lens", "active": false}]}]},
    {"name": "Enemy"}
  ]})");
  SceneObject* player = Find("Player");
  SceneObject* camera = Find("Player/Camera");
  ASSERT_TRUE(player && camera);
  EXPECT_EQ(player->tag(), "Player");
  // The scene gives Camera no tag, so this is the default.
  EXPECT_EQ(camera->tag(), "Untagged");
  EXPECT_TRUE(player->survivesSceneLoads());
  EXPECT_EQ(camera->parent(), player);
  ExpectVector(player->transform().localPosition(), 1, 2, 3);
  ExpectVector(player->transform().localEulerAngles(), 0, 90, 0);
  ExpectVector(player->transform().localScale(), 2, 2, 2);
  // Local values: the child sits 2 up and 5 back in the rotated, scaled frame of the player.
  ExpectVector(camera->transform().localPosition(), 0, 2, -5);
  // The offset (0, 2, -5) doubled is (0, 4, -10). Turning it 90 degrees about y moves the -10 from
  // z to x, giving (-10, 4, 0), and adding the player's (1, 2, 3) ends at (-9, 6, 3).
  ExpectVector(camera->transform().position(), 1 - 10, 2 + 4, 3);

  ASSERT_EQ(camera->children().size(), 1u);
  SceneObject* lens = camera->children()[0];
  EXPECT_FALSE(lens->activeSelf());
  // Only the two top-level objects count as roots, and they keep the order of the file.
  const auto roots = engine::World::Current().RootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "Player");
  EXPECT_EQ(roots[1]->name(), "Enemy");
}

TEST_F(SceneFileTest, BindsFieldsAndResolvesForwardAndBackward) {
  // Earlier and Shooter refer to each other, so no order of creation could satisfy both if
  // references were resolved object by object. The list [1, 2, 3.0] shows that a number written
  // with a decimal point fits an int as long as it is whole, unlike the 2.5 in the bad cases.
  auto file = Load(R"({"objects": [
    {"name": "Earlier", "components": [{"type": "TestPlain"}, {"type": "TestHeavyWeapon",
       "fields": {"ammo": 4}},
       {"type": "TestProbe", "fields": {"target": {"object": "Shooter"}}}]},
    {"name": "Shooter", "components": [{"type": "TestProbe", "fields": {
       "flag": true, "count": 7, "speed": 2.5, "precise": 0.125, "label": "hi",
       "v2": [1, 2], "v3": [1, 2, 3], "color": [0.5, 0.25, 1], "rect": [1, 2, 30, 40],
       "words": ["a", "b"], "ints": [1, 2, 3.0], "floats": [0.5, 1],
       "target": {"object": "Later/Child"}, "targets": [{"object": "Earlier"}, null],
       "shell": {"template": "Grenade"}, "shells": [{"template": "Grenade"}, null],
       "gun": {"object": "Earlier"},
       "mode": "Turbo", "rawMode": 1, "hex": "0x1F"}}]},
    {"name": "Later", "children": [{"name": "Child"}]}
  ], "templates": {"Grenade": {}}})");
  ASSERT_NE(file, nullptr);
  Probe* p = Find("Shooter")->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->precise, 0.125);
  EXPECT_EQ(p->label, "hi");
  EXPECT_FLOAT_EQ(p->v2.y, 2);
  ExpectVector(p->v3, 1, 2, 3);
  EXPECT_FLOAT_EQ(p->color.g, 0.25f);
  // The scene gives three colour numbers, so alpha falls back to 1.
  EXPECT_FLOAT_EQ(p->color.a, 1.0f);
  EXPECT_FLOAT_EQ(p->rect.height, 40);
  EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p->ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p->floats, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(p->target.get(), Find("Later/Child"));
  ASSERT_EQ(p->targets.size(), 2u);
  EXPECT_EQ(p->targets[0].get(), Find("Earlier"));
  // A null in a list keeps its place as an empty reference, so the size stays 2 and later indexes
  // do not shift.
  EXPECT_FALSE(p->targets[1]);
  ASSERT_NE(p->shell, nullptr);
  // The template's body is empty, so its name comes from its key under "templates".
  EXPECT_EQ(p->shell->name(), "Grenade");
  EXPECT_EQ(p->shells.size(), 2u);
  // Both fields name the same template and must share one instance, not hold equal copies.
  EXPECT_EQ(p->shells[0], p->shell);
  EXPECT_EQ(p->shells[1], nullptr);
  // No component named: the first one of the field's type (a derived type fits).
  ASSERT_TRUE(p->gun);
  // Earlier holds a TestPlain before its TestHeavyWeapon, so the search has to skip a component
  // that does not fit; the 4 shows which one was bound.
  EXPECT_EQ(p->gun->ammo, 4);
  EXPECT_EQ(p->mode, Mode::Turbo);
  EXPECT_EQ(p->rawMode, Mode::Fast);
  EXPECT_EQ(p->hex, 31);
  EXPECT_EQ(file->templates().count("Grenade"), 1u);

  // OnCreate saw the bound values, both for a forward and a backward reference.
  EXPECT_EQ(p->creates, 1);
  EXPECT_FLOAT_EQ(p->speedAtCreate, 2.5f);
  EXPECT_TRUE(p->targetAtCreate);
  EXPECT_TRUE(p->gunAtCreate);
  // Earlier comes first in the file yet refers to Shooter. Its target being set in OnCreate means
  // the references were bound before the first object's hooks ran.
  Probe* earlier = Find("Earlier")->GetComponent<Probe>();
  EXPECT_EQ(earlier->target.get(), Find("Shooter"));
  EXPECT_TRUE(earlier->targetAtCreate);
}

TEST_F(SceneFileTest, InactiveObjectsAndDisabledComponentsWait) {
  Load(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "TestProbe", "fields": {"speed": 3}}],
     "children": [{"name": "Under", "components": [{"type": "TestProbe"}]}]},
    {"name": "Disabled", "components": [{"type": "TestProbe", "enabled": false}]}
  ]})");
  // The indexes below rely on the order of creation: a parent, then its child, then the next root.
  auto all = engine::World::Current().Objects();
  ASSERT_EQ(all.size(), 3u);
  SceneObject* off = all[0];
  SceneObject* under = all[1];
  Probe* offProbe = off->GetComponent<Probe>();
  Probe* underProbe = under->GetComponent<Probe>();
  EXPECT_EQ(offProbe->creates, 0);
  EXPECT_EQ(underProbe->creates, 0);
  EXPECT_FLOAT_EQ(offProbe->speed, 3);  // bound even though not yet created
  // Under is active itself and was held back only by its parent, so this one call must run
  // OnCreate on both probes.
  off->SetActive(true);
  EXPECT_EQ(offProbe->creates, 1);
  EXPECT_EQ(underProbe->creates, 1);
  EXPECT_FLOAT_EQ(offProbe->speedAtCreate, 3);

  Probe* disabled = Find("Disabled")->GetComponent<Probe>();
  EXPECT_FALSE(disabled->enabled());
  // Disabling a component differs from deactivating its object: OnCreate still runs and only
  // OnEnable is held back.
  EXPECT_EQ(disabled->creates, 1);
  EXPECT_EQ(disabled->enables, 0);
}

// --- Templates ------------------------------------------------------------------------------

TEST_F(SceneFileTest, TemplateCopiesAreIndependentAndReferenceThemselves) {
  // Paths inside a template begin with the template root's own name, as in "Grenade/Trail". The
  // scene holds no object called Grenade, so those references can be met only from within the
  // template.
  auto file = Load(R"({"objects": [
    {"name": "Player", "components": [{"type": "TestProbe", "fields": {"shell": {"template": "Grenade"}}}]}
  ], "templates": {"Grenade": {"name": "Grenade", "scale": [2, 2, 2],
     "components": [{"type": "TestProbe", "fields": {"speed": 9,
        "target": {"object": "Grenade/Trail"}, "gun": {"object": "Grenade/Trail"},
        "targets": [{"object": "Grenade"}, {"object": "Player"}],
        "shell": {"template": "Grenade"}}}],
     "children": [{"name": "Trail", "position": [0, 0, -1],
                   "components": [{"type": "TestWeapon", "fields": {"ammo": 2}}]}]}}})");
  ASSERT_NE(file, nullptr);
  const TemplateRef grenade = Find("Player")->GetComponent<Probe>()->shell;
  ASSERT_NE(grenade, nullptr);

  SceneObject* a = engine::Instantiate(grenade, Vector3(10, 0, 0), engine::Quaternion::Identity());
  // The second copy gets a rotation and another position, so that values leaking between the
  // copies would show.
  SceneObject* b =
      engine::Instantiate(grenade, Vector3(0, 5, 0), engine::Quaternion::Euler(0, 90, 0));
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  ExpectVector(a->transform().position(), 10, 0, 0);
  ExpectVector(b->transform().position(), 0, 5, 0);
  ExpectVector(b->transform().eulerAngles(), 0, 90, 0);
  // Position and rotation come from the call, but the scale still comes from the template.
  ExpectVector(a->transform().localScale(), 2, 2, 2);
  ASSERT_EQ(a->children().size(), 1u);
  ASSERT_EQ(b->children().size(), 1u);
  // The child's local offset is kept under the new root: back 1, scaled by 2, turned by 90.
  ExpectVector(b->children()[0]->transform().position(), -2, 5, 0);

  // By now two objects named Grenade exist, so a search of the world by name could return the
  // wrong one. Each copy's references must lead to its own root and its own Trail.
  for (SceneObject* copy : {a, b}) {
    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    SceneObject* trail = copy->children()[0];
    EXPECT_EQ(p->target.get(), trail);
    ASSERT_TRUE(p->gun);
    EXPECT_EQ(&p->gun->sceneObject(), trail);
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[0].get(), copy);
    // A path the template does not hold falls back to the scene's objects.
    EXPECT_EQ(p->targets[1].get(), Find("Player"));
    EXPECT_EQ(p->shell, grenade);  // a template may name itself
    EXPECT_EQ(p->creates, 1);
    EXPECT_TRUE(p->targetAtCreate);
  }
  // Changes one copy only; the other must keep the template's 9.
  a->GetComponent<Probe>()->speed = 1;
  EXPECT_FLOAT_EQ(b->GetComponent<Probe>()->speed, 9);
}

TEST_F(SceneFileTest, TemplateFromContentFolderOutlivesTheFile) {
  // The template gives no name, yet its path "Mine/Fuse" resolves, so the default name must be in
  // place before references are looked up.
  WriteTemplate("Mine", R"({"components": [{"type": "TestProbe", "fields": {
      "target": {"object": "Mine/Fuse"}, "shell": {"template": "Mine"}}}],
    "children": [{"name": "Fuse"}]})");
  // Declared outside the block so that it outlives the SceneFile, which is destroyed where the
  // block ends. From then on the reference alone has to keep the template usable.
  TemplateRef mine;
  {
    auto file = Load(R"({"objects": [
      {"name": "Layer", "components": [{"type": "TestProbe", "fields": {"shell": {"template": "Mine"}}}]}]})");
    ASSERT_NE(file, nullptr);
    mine = Find("Layer")->GetComponent<Probe>()->shell;
  }
  ASSERT_NE(mine, nullptr);
  // Layer is still there although the file that created it is gone.
  SceneObject* parent = Find("Layer");
  SceneObject* copy =
      engine::Instantiate(mine, Vector3(1, 1, 1), engine::Quaternion::Identity(), parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Mine");  // the root's name defaults to the template's
  EXPECT_EQ(copy->parent(), parent);
  ExpectVector(copy->transform().position(), 1, 1, 1);
  Probe* p = copy->GetComponent<Probe>();
  EXPECT_EQ(p->target.get(), copy->children()[0]);
  // The reference to itself must still yield the same template after the file's end, not a second
  // one read from the folder.
  EXPECT_EQ(p->shell, mine);
}

TEST_F(SceneFileTest, BuilderAloneBindsBeforeOnCreate) {
  auto file = Load(R"({"objects": [], "templates": {"T": {"components": [
      {"type": "TestProbe", "fields": {"speed": 4}}]}}})");
  ASSERT_NE(file, nullptr);
  // Calls the template's builder directly instead of going through engine::Instantiate, to show
  // that binding before OnCreate is done by Build itself.
  SceneObject* built = file->templates().at("T")->Build();
  ASSERT_NE(built, nullptr);
  EXPECT_FLOAT_EQ(built->GetComponent<Probe>()->speedAtCreate, 4);
}

}  // namespace
