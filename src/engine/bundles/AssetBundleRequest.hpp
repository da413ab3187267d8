#pragma once
// Load-from-cache-or-download of a content package, by path: a file path, a "file://" URL or
// an "http(s)://" URL (through the engine's web requests). A package cached with the same
// version (and the same CRC, when one is given) opens from the cache at once; otherwise it is
// fetched, its CRC32 checked, unpacked into the cache and opened from there. Nothing reaches
// the cache unless the whole package arrived and passed the check.
//
//   auto request = engine::AssetBundleRequest::LoadFromCacheOrDownload(url, 3, 0x1234abcd);
//   co_await request->Wait();
//   if (request->error().empty()) Use(request->assetBundle());
//
// Main thread; a download needs a running engine (it advances in the frame loop). Dropping the
// request aborts a download that is still running.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/bundles/AssetBundle.hpp"
#include "engine/core/Task.hpp"

namespace engine {

class WebRequest;

class AssetBundleRequest : public std::enable_shared_from_this<AssetBundleRequest> {
  struct Key {};  // made only through LoadFromCacheOrDownload, always shared

 public:
  /// Starts the load. `crc` 0 means "do not check". A cached package is done before this
  /// returns; a download is done on a later frame.
  static std::shared_ptr<AssetBundleRequest> LoadFromCacheOrDownload(std::string path, int version,
                                                                     std::uint32_t crc);

  AssetBundleRequest(Key, std::string path, int version, std::uint32_t crc);
  ~AssetBundleRequest();
  AssetBundleRequest(const AssetBundleRequest&) = delete;
  AssetBundleRequest& operator=(const AssetBundleRequest&) = delete;

  const std::string& path() const { return path_; }
  int version() const { return version_; }
  /// True once the bundle is loaded or the load failed.
  bool isDone() const { return done_; }
  /// Empty on success; why the package could not be loaded otherwise. Valid once done.
  const std::string& error() const { return error_; }
  /// The loaded bundle; null until done, and on failure.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
  /// 0..1 of the download (0 while its size is unknown); 1 once done.
  float progress() const;
  /// True when the package came from the cache without a download.
  bool fromCache() const { return fromCache_; }
  /// Awaitable for tasks: resumes on the first frame after the request is done.
  WaitCondition Wait();

 private:
  Task Download();
  void Open(const CachedBundle& entry);
  void Fail(std::string error);

  std::string path_;
  int version_;
  std::uint32_t crc_;
  std::string name_;
  std::shared_ptr<WebRequest> web_;
  bool done_ = false;
  bool fromCache_ = false;
  std::string error_;
  std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace engine
