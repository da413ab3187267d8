#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it when the
// object goes. Runs that must not touch the person's own stored preferences keep theirs here.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
 public:
  /// Creates "<tmp>/artillery-XXXXXX"; path() is empty when that fails.
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "artillery-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};
