#pragma once
// The arguments of one Java call converted to JNI values, with the JNI signature they imply:
// text is java.lang.String, bool boolean, int int, float float, a JavaObject its own class,
// and a TextMap a new java.util.HashMap of Java strings. The Java objects made here are local
// references owned by this object, released when it goes (also when the call throws).

#include <jni.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/java/LocalRef.hpp"

namespace engine::java {

class JavaObject;

/// Text keys and values, handed to Java as a java.util.HashMap<String, String>.
using TextMap = std::map<std::string, std::string>;

class JavaArguments {
 public:
  template <class... Args>
  explicit JavaArguments(JNIEnv& env, const Args&... args) : env_(&env) {
    (Add(args), ...);
  }

  /// The values, in order; transient: valid while this object lives.
  const jvalue* values() const { return values_.data(); }
  /// The argument part of a JNI method signature, without the parentheses ("Ljava/lang/String;I").
  const std::string& signature() const { return signature_; }

 private:
  void Add(bool value);
  void Add(int value);
  void Add(float value);
  void Add(std::string_view text);
  void Add(const std::string& text) { Add(std::string_view(text)); }
  void Add(const char* text) { Add(std::string_view(text)); }
  void Add(const JavaObject& object);
  void Add(const TextMap& map);
  void AddObject(jobject object, std::string_view signature);

  JNIEnv* env_;
  std::vector<jvalue> values_;
  std::string signature_;
  std::vector<LocalRef<jobject>> owned_;
};

}  // namespace engine::java
