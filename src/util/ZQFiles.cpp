#include "util/ZQFiles.hpp"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/core/SceneObject.hpp"

namespace ZQUtils {

engine::Ref<ZQFiles> ZQFiles::Instance;
ZQLogging::ZQLogger ZQFiles::zqLogger("ZQFiles: ");

void ZQFiles::OnCreate() {
  if (Instance) {
    engine::Destroy(&sceneObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(&sceneObject());
}

void ZQFiles::OnDestroy() {
  if (Instance.get() == this) Instance.Reset();
}

void ZQFiles::Create(const std::string& filePath, const std::string& fileName,
                     const std::string& fileContent) {
  const std::string fullPath = filePath + "/" + fileName;
  if (!std::filesystem::exists(filePath))
    std::filesystem::create_directories(filePath);  // throws on failure

  auto buffer = std::make_unique<char[]>(WRITE_BUFFER);
  std::ofstream file;
  file.rdbuf()->pubsetbuf(buffer.get(), static_cast<std::streamsize>(WRITE_BUFFER));
  file.open(fullPath, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("Cannot create " + fullPath);
  // Our texts are UTF-8 already: the bytes go out as they are, without a byte-order mark.
  file.write(fileContent.data(), static_cast<std::streamsize>(fileContent.size()));
  file.close();
  if (!file) throw std::runtime_error("Cannot write " + fullPath);
  zqLogger.Log("Created file: " + fullPath);
}

void ZQFiles::Delete(const std::string& path) {
  // A path that cannot even be looked at (a name too long, a folder we may not read) holds no
  // file we know of: a warning, as for a missing one.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    std::filesystem::remove(path);
    zqLogger.Log(path + " deleted successfully!");
  } else {
    zqLogger.LogWarning(path + " not found!");
  }
}

void ZQFiles::ResetStatics() { Instance.Reset(); }

}  // namespace ZQUtils
