#pragma once
// Where the streaming assets are: a folder on disk, or a URL (then files are fetched with web
// requests). Set once at start-up by the engine; read anywhere on the main thread.

#include <string>
#include <string_view>

namespace engine {

class StreamingAssets {
 public:
  /// Sets the location, kept as given: "/opt/game/StreamingAssets" or "https://host/game".
  static void SetPath(std::string path);
  /// The location as text; empty until set.
  static const std::string& path();
  /// True when the location is a URL (contains "://").
  static bool isUrl();
  /// `path()` + "/" + `fileName` with exactly one '/' between them, however either side is
  /// written ("dir/" + "/a.txt" -> "dir/a.txt"). Empty path: `fileName` without leading '/'s;
  /// empty file name: `path()` unchanged.
  static std::string Combine(std::string_view fileName);
  /// Back to empty.
  static void Reset();
};

}  // namespace engine
