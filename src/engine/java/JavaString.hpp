#pragma once
// Text between C++ (UTF-8) and Java (UTF-16). Bytes that are not UTF-8 and unpaired
// surrogates become U+FFFD, so any input converts.

#include <jni.h>

#include <string>
#include <string_view>

#include "engine/java/LocalRef.hpp"

namespace engine::java {

class JavaString {
 public:
  /// A new java.lang.String holding `text`; throws JavaException when Java cannot make it.
  static LocalRef<jstring> ToJava(JNIEnv& env, std::string_view text);
  /// The UTF-8 text of a Java string; a null string gives empty text.
  static std::string ToUtf8(JNIEnv& env, jstring text);
  /// UTF-16 code units of UTF-8 `text`.
  static std::u16string Utf8ToUtf16(std::string_view text);
  /// UTF-8 of UTF-16 code units.
  static std::string Utf16ToUtf8(std::u16string_view text);
};

}  // namespace engine::java
