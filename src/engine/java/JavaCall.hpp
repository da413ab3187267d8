#pragma once
// The typed end of a JNI call: the result signature of a C++ result type, the call by the
// signature's result kind, a pending Java exception rethrown as JavaException, and the result
// converted back (void, bool, int, float, text; instance calls also a JavaObject).

#include <jni.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/java/JavaException.hpp"
#include "engine/java/JavaString.hpp"
#include "engine/java/LocalRef.hpp"

namespace engine::java {

class JavaObject;

class JavaCall {
 public:
  /// JNI result signature of R ("V", "Z", "I", "F", "Ljava/lang/String;").
  template <class R>
  static constexpr const char* ResultSignature() {
    if constexpr (std::is_void_v<R>)
      return "V";
    else if constexpr (std::is_same_v<R, bool>)
      return "Z";
    else if constexpr (std::is_same_v<R, int>)
      return "I";
    else if constexpr (std::is_same_v<R, float>)
      return "F";
    else if constexpr (std::is_same_v<R, std::string>)
      return "Ljava/lang/String;";
    else
      static_assert(sizeof(R) == 0, "unsupported Java result type");
  }

  /// Calls a static method (`object` null) or an instance method; `signature` is the method's
  /// full JNI signature. Throws JavaException when the Java side throws.
  template <class R>
  static R Invoke(JNIEnv& env, jclass cls, jobject object, jmethodID method,
                  std::string_view signature, const jvalue* args) {
    const char kind = ResultKind(signature);
    jvalue result = Raw(env, cls, object, method, kind, args);
    if constexpr (std::is_void_v<R>) {
      if (kind == 'L') env.DeleteLocalRef(result.l);
    } else if constexpr (std::is_same_v<R, bool>) {
      Expect(kind, 'Z', signature);
      return result.z == JNI_TRUE;
    } else if constexpr (std::is_same_v<R, int>) {
      Expect(kind, 'I', signature);
      return static_cast<int>(result.i);
    } else if constexpr (std::is_same_v<R, float>) {
      Expect(kind, 'F', signature);
      return result.f;
    } else if constexpr (std::is_same_v<R, std::string>) {
      Expect(kind, 'L', signature);
      LocalRef<jstring> text(env, static_cast<jstring>(result.l));
      return JavaString::ToUtf8(env, text.get());
    } else if constexpr (std::is_same_v<R, JavaObject>) {
      Expect(kind, 'L', signature);
      return R(LocalRef<jobject>(env, result.l));
    } else {
      static_assert(sizeof(R) == 0, "unsupported Java result type");
    }
  }

 private:
  /// 'V', 'Z', 'I', 'F', 'J', 'D', 'B', 'C', 'S' or 'L' (objects and arrays).
  static char ResultKind(std::string_view signature);
  static void Expect(char kind, char wanted, std::string_view signature);
  static jvalue Raw(JNIEnv& env, jclass cls, jobject object, jmethodID method, char kind,
                    const jvalue* args);
};

}  // namespace engine::java
