#pragma once
// A Java object held through a local reference: made by a JavaClass constructor or returned by
// a call, used on the thread that made it, and released when this object goes. Instance
// methods are looked up by name and JNI signature and called with converted arguments.

#include <jni.h>

#include <string>

#include "engine/java/LocalRef.hpp"

namespace engine::java {

/// An instance method found by name and JNI signature; valid while its class is loaded.
struct JavaMethod {
  jmethodID id = nullptr;
  /// Full JNI signature, "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;".
  std::string signature;
};

class JavaObject {
 public:
  /// Takes over a local reference (null gives a null object).
  explicit JavaObject(LocalRef<jobject> ref);

  /// The reference; transient, owned by this object.
  jobject get() const { return ref_.get(); }
  bool isNull() const { return !ref_; }
  /// Binary name of the object's class ("java.util.HashMap"); empty for a null object.
  std::string className() const;
  /// JNI type signature of the object's class ("Ljava/util/HashMap;").
  std::string typeSignature() const;

  /// Looks up an instance method; throws JavaException (java.lang.NoSuchMethodError) when the
  /// class has none of that name and signature.
  JavaMethod GetMethod(const char* name, const char* signature) const;

  /// Calls `method` with `args` (converted as JavaArguments does); see JavaCall for results.
  template <class R = void, class... Args>
  R Call(const JavaMethod& method, const Args&... args) const;

 private:
  LocalRef<jobject> ref_;
};

}  // namespace engine::java

#include "engine/java/JavaArguments.hpp"
#include "engine/java/JavaCall.hpp"
#include "engine/java/JavaVm.hpp"

template <class R, class... Args>
R engine::java::JavaObject::Call(const JavaMethod& method, const Args&... args) const {
  JNIEnv& env = JavaVm::Env();
  JavaArguments arguments(env, args...);
  return JavaCall::Invoke<R>(env, nullptr, get(), method.id, method.signature, arguments.values());
}
