#pragma once
// A Java exception carried into C++: the Java class name and message. what() reads like Java's
// own text form, "java.lang.IllegalStateException: message" (the class alone without message).

#include <jni.h>

#include <stdexcept>
#include <string>

namespace engine::java {

class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, std::string javaMessage);

  /// Binary name of the Java exception's class ("java.lang.NoClassDefFoundError").
  const std::string& javaClass() const { return javaClass_; }
  /// The exception's message; empty when it had none.
  const std::string& javaMessage() const { return javaMessage_; }

  /// Turns the pending Java exception of `env`, if any, into a thrown JavaException; the Java
  /// side is cleared first, so the thread can make further calls.
  static void ThrowIfPending(JNIEnv& env);

 private:
  std::string javaClass_;
  std::string javaMessage_;
};

}  // namespace engine::java
