#pragma once
// Writing test content: a text file (folders made as needed) and the two configuration files
// that every check of the loader accepts, for tests that only need the loader to finish.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

inline void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// zq_builds.txt and zq_project.txt in `streamingAssets`; `buildType` is "release", "test" or
/// "screenshot".
inline void WriteGoodConfigFiles(const std::filesystem::path& streamingAssets,
                                 const std::string& buildType = "release") {
  WriteTextFile(streamingAssets / "zq_builds.txt",
                R"({"build_params": [{"bundle": "com.qrv.artillery", "innerID": "artillery",
                "platform": "android", "language": ["en"], "payment": "free", "unlock": false,
                "has_banner": true, "build_type": ")" +
                    buildType + R"("}]})");
  WriteTextFile(streamingAssets / "zq_project.txt",
                R"({"project_info": {"available_languages": ["English"], "banner_method": "check",
                "banner_position": {"x": "center", "y": "bottom"}, "orientation": "ll",
                "resolutions": ["1280x720"]}})");
}

}  // namespace test_support
