/*
 * Turns a package path into a loaded bundle, from the cache or by a task that fetches the bytes,
 * checks them and stores them. Both ways meet in Open, which loads the cache entry, so a fresh
 * download is also read from its unpacked copy. Each outcome ends in Open or Fail, which set
 * `done_`; progress and Wait go by that flag.
 */
#include "engine/bundles/AssetBundleRequest.hpp"

#include <zlib.h>

#include <algorithm>
#include <span>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/bundles/PackageArchive.hpp"
#include "engine/core/World.hpp"
#include "engine/net/WebRequest.hpp"
#include "engine/platform/Log.hpp"

namespace engine {
namespace {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB - 1 per call.
  constexpr std::size_t kChunk = 1u << 30;
  // The running value is passed on from piece to piece, so the result equals that of a single
  // call: 2.5 GiB goes in as 1, 1 and 0.5 GiB. Empty input skips the loop and gives 0.
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::shared_ptr<AssetBundleRequest> AssetBundleRequest::LoadFromCacheOrDownload(std::string path,
                                                                                int version,
                                                                                std::uint32_t crc) {
  auto request = std::make_shared<AssetBundleRequest>(Key{}, std::move(path), version, crc);
  // With `crc` 0 a cached copy of this version is enough. A copy with another checksum is passed
  // over, and the download's Store then replaces it.
  if (auto cached = AssetBundleCache::Find(request->name_, version);
      cached && (crc == 0 || cached->crc == crc)) {
    request->fromCache_ = true;
    request->Open(*cached);
    return request;
  }
  World* world = World::TryCurrent();
  if (world == nullptr) {
    request->Fail("a download needs a running engine");
    return request;
  }
  // The task gets a weak reference, so a running download does not keep its own request alive; the
  // destructor can run and abort it.
  world->tasks().Start(request->Download(), request->weak_from_this(), true);
  return request;
}

AssetBundleRequest::AssetBundleRequest(Key, std::string path, int version, std::uint32_t crc)
    : path_(std::move(path)),
      version_(version),
      crc_(crc),
      name_(AssetBundleCache::NameOf(path_)) {}

AssetBundleRequest::~AssetBundleRequest() {
  if (web_) web_->Abort();
}

float AssetBundleRequest::progress() const {
  if (done_) return 1;
  // Held below 1 because the check and the unpacking still follow a complete download.
  return web_ ? std::min(web_->downloadProgress(), 0.999f) : 0;
}

WaitCondition AssetBundleRequest::Wait() {
  // The condition holds a shared reference, so the request lives as long as something waits on it.
  return WaitUntil([self = shared_from_this()] { return self->isDone(); });
}

Task AssetBundleRequest::Download() {
  // Owns what `bytes` views for a file, so it must live until Store has returned.
  std::vector<std::uint8_t> fileBytes;
  std::span<const std::uint8_t> bytes;
  if (path_.find("://") != std::string::npos) {
    web_ = WebRequest::GetStreamingAsset(path_);
    // A package is held whole in memory anyway; it may be as large as it may unpack to.
    web_->options().maxBodyBytes = static_cast<std::size_t>(PackageArchive::kMaxUnpackedBytes);
    web_->Send();
    co_await web_->Wait();
    if (!web_->error().empty()) {
      Fail(web_->error());
      co_return;
    }
    bytes = web_->data();
  } else {
    co_await NextFrame();  // a file loads on a later frame too, as a download would
    auto read = Resources::ReadFile(path_);
    if (!read) {
      Fail("Cannot read the package file " + path_);
      co_return;
    }
    fileBytes = std::move(*read);
    bytes = fileBytes;
  }
  const std::uint32_t actual = Crc32(bytes);
  if (crc_ != 0 && actual != crc_) {
    Fail("CRC Mismatch. Provided " + std::to_string(crc_) + ", calculated " +
         std::to_string(actual) + " from data. Will not load AssetBundle '" + name_ + "'");
    co_return;
  }
  std::string error;
  // Records the calculated checksum rather than `crc_`, which may be 0, so later requests that
  // give one can be compared with it.
  auto stored = AssetBundleCache::Store(name_, version_, actual, bytes, error);
  web_.reset();  // `bytes` may be its body: only now is it not needed any more
  if (!stored) {
    Fail("AssetBundle '" + name_ + "' from " + path_ + " could not be cached: " + error);
    co_return;
  }
  Open(*stored);
}

void AssetBundleRequest::Open(const CachedBundle& entry) {
  std::string error;
  // Fails when a bundle of this name is loaded, whatever its version; the package stays cached all
  // the same.
  bundle_ = AssetBundle::Load(entry, error);
  if (!bundle_) {
    Fail(std::move(error));
    return;
  }
  done_ = true;
}

void AssetBundleRequest::Fail(std::string error) {
  error_ = std::move(error);
  bundle_.reset();
  done_ = true;
}

}  // namespace engine
