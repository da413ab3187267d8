#pragma once
// Writes a text file into a folder (making the folder when needed) and deletes files, logging
// each step. A scene component with static operations; the first one alive keeps itself and
// survives scene loads. Calling thread; no locks.

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "logging/ZQLogger.hpp"

namespace ZQUtils {

class ZQFiles : public engine::Component {
 public:
  /// Bytes of the file writer's buffer.
  static constexpr std::size_t WRITE_BUFFER = 262144;

  /// The live component; empty until one is created.
  static engine::Ref<ZQFiles> Instance;
  static ZQLogging::ZQLogger zqLogger;

  /// Writes `fileContent` (UTF-8, no byte-order mark) to filePath + "/" + fileName, replacing
  /// the file and creating missing folders. Failures are thrown and nothing is logged.
  static void Create(const std::string& filePath, const std::string& fileName,
                     const std::string& fileContent);
  /// Deletes the file at `path`; a missing file is only a warning.
  static void Delete(const std::string& path);

  /// Back to the process's initial statics (test fixtures).
  static void ResetStatics();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace ZQUtils
