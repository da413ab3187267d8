// The content-package reader on arbitrary bytes: it either refuses them with a reason or hands
// out only files whose paths stay inside the package, within the size bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/bundles/PackageArchive.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::PackageArchive;
  std::uint64_t total = 0;
  const auto error = PackageArchive::Read(
      std::span<const std::uint8_t>(data, size),
      [&total](const std::string& path,
               std::span<const std::uint8_t> bytes) -> std::optional<std::string> {
        // Every path handed out is already in its checked form.
        if (PackageArchive::CheckedPath(path) != path) std::abort();
        total += bytes.size();
        if (total > PackageArchive::kMaxUnpackedBytes) std::abort();
        return std::nullopt;
      });
  if (error && error->empty()) std::abort();  // a refusal always says why
  return 0;
}
