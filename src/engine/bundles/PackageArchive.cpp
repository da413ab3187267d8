/*
 * Reads and writes package archives through libarchive, in memory. Read is the one walk over an
 * archive: it checks each entry's type, path and size, gathers the file's bytes and hands them to
 * a visitor, whose error text ends the walk. Extract is Read with a visitor that writes files to
 * disk. Write makes a zip, and holds its paths to the same CheckedPath rules, so the names it
 * writes come back unchanged from Read.
 */
#include "engine/bundles/PackageArchive.hpp"

#include <archive.h>
#include <archive_entry.h>

#include <fstream>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// Readers and writers share the type `archive` but are freed by different functions, hence a
// deleter for each.
struct ArchiveDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};

struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

struct EntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// 2020-01-01 00:00:00 UTC: any fixed time keeps the bytes of a package reproducible.
constexpr time_t kFixedTime = 1577836800;

// libarchive may have no text for an error; then `what` stands alone.
std::string ArchiveError(archive* a, std::string_view what) {
  const char* text = archive_error_string(a);
  return std::string(what) + (text != nullptr ? std::string(": ") + text : std::string());
}

}  // namespace

// Rebuilds the path segment by segment: "./Resources//Sand.png/" gives "Resources/Sand.png". A
// ".." is refused even where the result would stay inside, as in "a/../b".
std::optional<std::string> PackageArchive::CheckedPath(std::string_view path) {
  std::string out;
  if (path.empty() || path.front() == '/') return std::nullopt;
  std::size_t start = 0;
  // `start` may equal the size, which is the empty segment after a trailing '/'. The last segment
  // sets it to size + 1 and ends the loop.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") return std::nullopt;
    for (const char c : segment) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return std::nullopt;
    }
    if (!out.empty()) out += '/';
    out += segment;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::string> PackageArchive::Read(std::span<const std::uint8_t> bytes,
                                                const FileVisitor& onFile) {
  if (bytes.empty()) return std::string("the package is empty (0 bytes)");
  std::unique_ptr<archive, ArchiveDeleter> reader(archive_read_new());
  if (!reader) return std::string("cannot start the archive reader");
  archive* a = reader.get();
  // Only the formats a package is made in: the readers of other formats (some of which name
  // files on disk) stay out of reach of downloaded bytes. Zip is read through its central
  // directory, so a zip cut short is refused rather than read as far as it goes.
  archive_read_support_filter_gzip(a);
  archive_read_support_format_zip_seekable(a);
  archive_read_support_format_tar(a);
  if (archive_read_open_memory(a, bytes.data(), bytes.size()) != ARCHIVE_OK)
    return ArchiveError(a, "not a package archive");

  std::size_t entries = 0;
  std::uint64_t unpacked = 0;
  std::set<std::string> seen;
  std::vector<std::uint8_t> data;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) break;
    // A warning still leaves a usable entry, so the walk goes on.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
      return ArchiveError(a, "damaged package archive");
    // Counted before folders are skipped, so an archive of nothing but folders meets the limit
    // too.
    if (++entries > kMaxEntries)
      return "the package holds more than " + std::to_string(kMaxEntries) + " entries";
    const char* rawPath = archive_entry_pathname(entry);
    const std::string shown = rawPath != nullptr ? rawPath : "";
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) continue;
    // A hard link can be reported as a regular file, so it is tested for separately; symbolic
    // links already fail the type test.
    if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr)
      return "entry '" + shown + "' is not a plain file";
    const auto path = CheckedPath(shown);
    if (!path) return "entry '" + shown + "' has a path outside the package";
    // Compares canonical paths, so "a//b" and "a/b" count as the same file. Otherwise the second
    // would overwrite the first on unpacking.
    if (!seen.insert(*path).second) return "entry '" + *path + "' appears twice";

    data.clear();
    const la_int64_t declared = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
    // `unpacked` never exceeds the limit here, so the subtraction cannot wrap, whereas a sum with
    // a huge declared size could. With 1073741000 bytes unpacked, 824 remain: an entry declaring
    // 825 is refused before memory is reserved for it.
    if (declared < 0 || static_cast<std::uint64_t>(declared) > kMaxUnpackedBytes - unpacked)
      return "the package unpacks to more than " + std::to_string(kMaxUnpackedBytes) + " bytes";
    data.reserve(static_cast<std::size_t>(declared));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) return ArchiveError(a, "damaged entry '" + *path + "'");
      // The declared size is only a claim and may be missing, so the bytes that really arrive are
      // counted as well. The total is tested before each block is kept, so no more than the limit
      // is ever stored.
      unpacked += static_cast<std::uint64_t>(n);
      if (unpacked > kMaxUnpackedBytes)
        return "the package unpacks to more than " + std::to_string(kMaxUnpackedBytes) + " bytes";
      data.insert(data.end(), buffer, buffer + n);
    }
    if (auto error = onFile(*path, data)) return error;
  }
  // Folders count as entries, so a package holding only folders passes.
  if (entries == 0) return std::string("not a package archive: it holds no entries");
  return std::nullopt;
}

std::optional<std::string> PackageArchive::Extract(std::span<const std::uint8_t> bytes,
                                                   const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot create " + folder.string() + ": " + ec.message();
  return Read(bytes,
              [&folder](const std::string& path,
                        std::span<const std::uint8_t> data) -> std::optional<std::string> {
                // Read passes paths that went through CheckedPath: relative and without "..", so
                // the joined path stays below `folder`.
                const std::filesystem::path file = folder / path;
                std::error_code error;
                // Folder entries are skipped by Read and need not be in the archive, so each file
                // makes its own parents; existing ones are no error.
                std::filesystem::create_directories(file.parent_path(), error);
                if (error)
                  return "cannot create " + file.parent_path().string() + ": " + error.message();
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(data.data()),
                          static_cast<std::streamsize>(data.size()));
                // Closing flushes the buffer, so a full disk shows in the test below.
                out.close();
                if (!out) return "cannot write " + file.string();
                return std::nullopt;
              });
}

std::vector<std::uint8_t> PackageArchive::Write(const std::vector<PackageFile>& files,
                                                std::string& error) {
  std::vector<std::uint8_t> out;
  std::set<std::string> seen;
  for (const auto& file : files) {
    const auto path = CheckedPath(file.path);
    // The path must already be canonical: "a//b" is refused, not quietly written as "a/b". All
    // paths are checked before the writer starts.
    if (!path || *path != file.path) {
      error = "refused package path '" + file.path + "'";
      return {};
    }
    if (!seen.insert(*path).second) {
      error = "package path '" + *path + "' appears twice";
      return {};
    }
  }
  // Declared after `out`, and so destroyed before it on an early return: freeing an unfinished
  // writer may still call the callback that appends to `out`.
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
  archive* a = writer.get();
  archive_write_set_format_zip(a);
  archive_write_set_bytes_in_last_block(a, 1);  // no padding after the archive
  // libarchive takes a plain function pointer, so the lambda captures nothing and gets `out`
  // through `user`. Returning the full length reports that the whole block was taken.
  auto write = [](archive*, void* user, const void* buffer, size_t length) -> la_ssize_t {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(user);
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    bytes->insert(bytes->end(), data, data + length);
    return static_cast<la_ssize_t>(length);
  };
  if (archive_write_open(a, &out, nullptr, write, nullptr) != ARCHIVE_OK) {
    error = ArchiveError(a, "cannot start the package writer");
    return {};
  }
  for (const auto& file : files) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), file.path.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(file.bytes.size()));
    archive_entry_set_mtime(entry.get(), kFixedTime, 0);
    // An empty file is complete with its header, so no data call is made for it.
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK ||
        (!file.bytes.empty() && archive_write_data(a, file.bytes.data(), file.bytes.size()) < 0)) {
      error = ArchiveError(a, "cannot write '" + file.path + "'");
      return {};
    }
  }
  // Closing writes the zip's central directory, which Read depends on, so `out` is a whole package
  // only after this succeeds.
  if (archive_write_close(a) != ARCHIVE_OK) {
    error = ArchiveError(a, "cannot finish the package");
    return {};
  }
  return out;
}

}  // namespace engine
