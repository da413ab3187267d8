#pragma once
// Scene files (content/scenes/*.json): objects with names, tags, transforms, children and
// components whose scene values are bound by field name, plus object templates. A file is read
// and checked whole before anything is created, so a bad file creates nothing.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/ObjectTemplate.hpp"

namespace engine {

/// What is wrong with a scene file: the file, the object (path) if any, and the fault.
struct SceneFileError {
  std::string file;
  std::string object;
  std::string message;
  /// One line: `<file>: object "<object>": <message>` (without the object part when empty).
  std::string ToString() const;
};

class SceneFile {
 public:
  /// Reads and checks a scene file; on failure returns null and fills `error`.
  [[nodiscard]] static std::unique_ptr<SceneFile> Read(const std::filesystem::path& file,
                                                       SceneFileError& error);
  ~SceneFile();

  /// Creates the file's objects in the current world, in file order, in one creation batch (all
  /// fields bound, references resolved, then OnCreate for every component).
  void Instantiate() const;
  const std::filesystem::path& path() const;
  /// The file's templates by name.
  const std::map<std::string, TemplateRef>& templates() const;

 private:
  struct Data;
  explicit SceneFile(std::unique_ptr<Data> data);
  std::unique_ptr<Data> data_;
};

}  // namespace engine
