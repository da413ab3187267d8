#pragma once
// A file being downloaded: written under a temporary name in the target's folder and renamed
// over the target only when complete, so a failed or stopped download leaves the previous file
// exactly as it was and a crash never leaves half a file under the target's name.

#include <filesystem>
#include <string_view>

namespace ZQUtils {

class DownloadFile {
 public:
  /// Creates the temporary file ("<target>.part-" and 16 random hex digits) beside `target`. Throws
  /// std::runtime_error naming the target when it cannot.
  explicit DownloadFile(std::filesystem::path target);
  /// Removes the temporary file unless it was committed.
  ~DownloadFile();
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  /// Appends `bytes`. Throws std::runtime_error naming the target when the disk refuses them.
  void Write(std::string_view bytes);
  /// Flushes the file to the disk, closes it and renames it over the target in one step.
  /// Throws std::runtime_error naming the target on failure (the temporary file is removed).
  void Commit();

 private:
  void Close();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace ZQUtils
