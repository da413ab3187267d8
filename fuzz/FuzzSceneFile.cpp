// The scene-file reader on arbitrary text: it either names the file and the fault, or accepts a
// file whose objects and fields all check out. Nothing is created while reading.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "QuietLog.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FieldBinder.hpp"
#include "engine/core/SceneFile.hpp"

namespace {

enum class Mode { Slow, Fast };

// A component with a field of every kind a scene file can set.
class Everything : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double weight = 0;
  std::string label;
  engine::Vector2 size;
  engine::Vector3 offset;
  engine::Color tint;
  engine::Rect area;
  std::vector<std::string> names;
  std::vector<int> numbers;
  std::vector<float> weights;
  engine::Ref<engine::SceneObject> target;
  std::vector<engine::Ref<engine::SceneObject>> targets;
  engine::TemplateRef shell;
  std::vector<engine::TemplateRef> shells;
  engine::Ref<Everything> peer;
  Mode mode = Mode::Slow;

  void BindFields(engine::FieldBinder& b) override {
    b.Field("flag", flag);
    b.Field("count", count);
    b.Field("speed", speed);
    b.Field("weight", weight);
    b.Field("label", label);
    b.Field("size", size);
    b.Field("offset", offset);
    b.Field("tint", tint);
    b.Field("area", area);
    b.Field("names", names);
    b.Field("numbers", numbers);
    b.Field("weights", weights);
    b.Field("target", target);
    b.Field("targets", targets);
    b.Field("shell", shell);
    b.Field("shells", shells);
    b.Field("peer", peer);
    b.Field("mode", mode, {"Slow", "Fast"});
  }
};

const std::filesystem::path& ScratchFile() {
  static const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                            ("fuzz-scene-" + std::to_string(::getpid()) + ".json");
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  static const bool ready = [] {
    engine::ComponentRegistry::Register<Everything>("Everything");
    return true;
  }();
  (void)ready;
  std::ofstream(ScratchFile(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::SceneFileError error;
  const auto file = engine::SceneFile::Read(ScratchFile(), error);
  std::error_code ignored;
  std::filesystem::remove(ScratchFile(), ignored);  // no file of ours outlives the run
  if (!file && (error.message.empty() || error.file.empty()))
    std::abort();  // a refusal names its fault
  return 0;
}
