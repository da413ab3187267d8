#pragma once
// The process's embedded Java VM. It is created lazily, on the first call that needs Java, once
// per process, and lives until the process ends; a run that never touches Java never loads it.
// Any thread may use it: threads other than the creating one are attached on their first call
// and detached when they end. The VM's settings (class path, options, library) live here only.

#include <jni.h>

#include <string>
#include <vector>

namespace engine::java {

/// How the process's Java VM starts.
struct JavaVmSettings {
  /// Folders (or jars) searched for classes; the build's compiled Java classes by default.
  std::vector<std::string> classPath;
  /// Options handed to the VM as they are ("-Xrs", ...).
  std::vector<std::string> options;
  /// Path of the VM's shared library (libjvm.so of the build's JDK).
  std::string library;
};

class JavaVm {
 public:
  /// The settings this build starts its VM with.
  static const JavaVmSettings& Settings();
  /// The calling thread's JNI environment. Starts the VM on the first call of the process;
  /// throws std::runtime_error when it cannot start (and every later call throws the same).
  static JNIEnv& Env();
  /// True once the VM runs; it never stops before the process ends.
  static bool IsStarted();
  /// Seconds the VM took to start, measured on the steady clock; 0 before it started.
  static double startupSeconds();
  /// Java class that carries the one registered native method, `send(objectName, operation,
  /// argument)`, through which Java reaches engine::SceneMessages.
  static constexpr const char* kMessagesClass = "org/artillery/engine/SceneMessages";
};

}  // namespace engine::java
