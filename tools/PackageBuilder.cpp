// Builds the game's content package at build time: the files of a source folder kept in the
// repository (scene files, text resources) plus the package's own textures, drawn here, into
// one archive, written with its info.json (size, version and CRC32 of the archive) into each
// output folder.
//
//   PackageBuilder <version> <source folder> <output folder>...

#include <stb/stb_image_write.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Canvas.hpp"
#include "engine/bundles/PackageArchive.hpp"

namespace fs = std::filesystem;
using tools::Canvas;
using tools::Random;
using tools::Rgba;

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "PackageBuilder: " << message << "\n";
  std::exit(1);
}

std::vector<std::uint8_t> Png(const Canvas& c) {
  std::vector<std::uint8_t> out;
  const auto pixels = c.Bytes();
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
      },
      &out, c.width(), c.height(), 4, pixels.data(), c.width() * 4);
  return out;
}

// Wind-rippled sand for the package level's ground.
Canvas Sand() {
  Canvas c(128, 128);
  Random random(0x5A4D);
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      const float ripple = 0.5f + 0.5f * std::sin((x + 6 * std::sin(y * 0.11f)) * 0.35f);
      const float grain = random.Range(-0.06f, 0.06f);
      c.Blend(x, y, tools::Shade(Rgba{0.86f, 0.74f, 0.5f, 1}, 0.88f + 0.12f * ripple + grain), 1);
    }
  }
  return c;
}

// A planked crate for the targets.
Canvas Crate() {
  Canvas c(128, 128);
  const Rgba wood{0.62f, 0.42f, 0.22f, 1};
  c.RoundedBox(0, 0, 128, 128, 6, tools::Shade(wood, 0.55f), tools::Shade(wood, 0.5f));
  for (int plank = 0; plank < 4; ++plank) {
    const float y = 10 + plank * 27.0f;
    c.RoundedBox(10, y, 108, 23, 3, tools::Shade(wood, 1.1f), tools::Shade(wood, 0.9f));
  }
  c.Line(14, 14, 114, 114, 9, tools::Shade(wood, 0.7f));
  return c;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  // Written beside and renamed, so a reader never meets half a package.
  const fs::path temporary = file.string() + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + temporary.string());
  }
  fs::rename(temporary, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) Fail("usage: PackageBuilder <version> <source folder> <output folder>...");
  const int version = std::atoi(argv[1]);
  const fs::path source = argv[2];
  if (version < 1) Fail("the version must be a whole number >= 1, not " + std::string(argv[1]));

  std::vector<engine::PackageFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (entry.is_regular_file())
      files.push_back(
          {fs::relative(entry.path(), source).generic_string(), ReadFile(entry.path())});
  }
  files.push_back({"Resources/Textures/Package/Sand.png", Png(Sand())});
  files.push_back({"Resources/Textures/Package/Crate.png", Png(Crate())});
  // Sorted, so the same sources always make the same bytes and the same checksum.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });

  std::string error;
  const auto archive = engine::PackageArchive::Write(files, error);
  if (archive.empty()) Fail(error);
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), archive.data(), static_cast<uInt>(archive.size())));
  const nlohmann::json info = {{"size", archive.size()}, {"version", version}, {"checksum", crc}};
  for (int i = 3; i < argc; ++i) {
    const fs::path out = argv[i];
    WriteFile(out / "package", std::string(archive.begin(), archive.end()));
    WriteFile(out / "info.json", info.dump(2) + "\n");
  }
  std::cout << "PackageBuilder: " << files.size() << " files, " << archive.size()
            << " bytes, version " << version << ", checksum " << crc << "\n";
  return 0;
}
