#include "util/DownloadFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace ZQUtils {
namespace {
std::string Failure(const std::string& what, const std::filesystem::path& target, int error) {
  return what + " " + target.string() + ": " + std::strerror(error);
}
}  // namespace

DownloadFile::DownloadFile(std::filesystem::path target) : target_(std::move(target)) {
  // O_EXCL with a random name instead of mkstemp: the file gets the usual rights (umask), not
  // mkstemp's owner-only ones, and two downloads of one target never share a temporary file.
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temporary_ = target_.string() + ".part-" + suffix;
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) throw std::runtime_error(Failure("Cannot open", target_, errno) + " for writing");
}

DownloadFile::~DownloadFile() {
  Close();
  if (!committed_) {
    std::error_code ec;
    std::filesystem::remove(temporary_, ec);
  }
}

void DownloadFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(Failure("Cannot write to", target_, errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void DownloadFile::Commit() {
  // Durable before it is visible: after a crash the target is the old file or the whole new one.
  if (::fsync(fd_) != 0) throw std::runtime_error(Failure("Cannot write to", target_, errno));
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) throw std::runtime_error(Failure("Cannot write to", target_, errno));
  std::error_code ec;
  std::filesystem::rename(temporary_, target_, ec);
  if (ec) throw std::runtime_error(Failure("Cannot replace", target_, ec.value()));
  committed_ = true;
}

void DownloadFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace ZQUtils
