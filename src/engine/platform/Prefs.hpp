#pragma once
// Stored preferences: typed key-values (int, float, text) in a SQLite file.
//
// Changes are visible in the process at once and reach the file only on `Save()`, which writes
// all of them in one transaction (a crash leaves the file as it was before the Save or after
// it, never in between). Closing, or ending the process, without `Save()` loses them, as on a
// device. int, float and text are distinct: reading a key with another type gives the default.
// Until `Open()` is called (or when the file cannot be used at all) the store lives in memory only.
// Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  /// Closes any open store (dropping its unsaved changes) and opens `file`, creating it and its
  /// folders as needed; two processes doing so at once both get the store. A file that SQLite
  /// reports as not a database or damaged is moved aside with its journal to "<file>.corrupt"
  /// (".corrupt.2" and on when that is taken) and replaced by an empty store. Any other file that
  /// cannot be used (busy past the 2 s busy time-out, read-only, full disk, a hot journal that
  /// cannot be rolled back, another program's tables) is left exactly as it is, and the store
  /// lives in memory with what could be read, until the next Open. Each case logs one warning.
  /// Returns true when the store is backed by a file.
  [[nodiscard]] static bool Open(const std::filesystem::path& file);
  /// Drops unsaved changes and returns to an empty in-memory store.
  static void Close();
  /// Whether a file backs the store.
  static bool isOpen();
  /// The backing file; empty when in memory.
  static const std::filesystem::path& file();

  static void SetInt(std::string_view key, int value);
  /// The int stored under `key`; `defaultValue` when absent or stored with another type.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  /// Whether `key` holds a value of any type.
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  /// Writes every change since the last Save in one transaction. On failure nothing is written,
  /// an error is logged, the changes stay pending and false is returned. In memory: true.
  [[nodiscard]] static bool Save();

  /// Same as Close().
  static void Reset();
};

}  // namespace engine
