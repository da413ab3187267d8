#pragma once
// A bound Java class: static calls and constructors with converted arguments (see
// JavaArguments), the JNI signature derived from the C++ argument and result types. Copies
// share one global reference and one cache of method ids, so a class may be kept for the
// whole process and used from any thread.

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/java/JavaArguments.hpp"
#include "engine/java/JavaCall.hpp"
#include "engine/java/JavaObject.hpp"
#include "engine/java/JavaVm.hpp"

namespace engine::java {

class JavaClass {
 public:
  /// Binds the class of this name ("com.qrv.events.Event" or "com/qrv/events/Event"), starting
  /// the VM when needed. Throws JavaException (java.lang.NoClassDefFoundError) when it is
  /// missing and std::runtime_error when the VM cannot start.
  explicit JavaClass(std::string_view name);

  /// Binary name with dots ("com.qrv.events.Event").
  const std::string& name() const;
  /// The class reference; valid while this object (or a copy) lives.
  jclass get() const;

  /// Calls static `method`; R is void, bool, int, float or std::string.
  template <class R = void, class... Args>
  R CallStatic(const char* method, const Args&... args) const {
    JNIEnv& env = JavaVm::Env();
    JavaArguments arguments(env, args...);
    const std::string signature =
        "(" + arguments.signature() + ")" + JavaCall::ResultSignature<R>();
    jmethodID id = MethodId(env, method, signature, true);
    return JavaCall::Invoke<R>(env, get(), nullptr, id, signature, arguments.values());
  }

  /// A new object made by the constructor that takes these arguments.
  template <class... Args>
  JavaObject New(const Args&... args) const {
    JNIEnv& env = JavaVm::Env();
    JavaArguments arguments(env, args...);
    jmethodID id = MethodId(env, "<init>", "(" + arguments.signature() + ")V", false);
    return Construct(env, id, arguments.values());
  }

 private:
  struct Shared;
  jmethodID MethodId(JNIEnv& env, const char* method, const std::string& signature,
                     bool isStatic) const;
  JavaObject Construct(JNIEnv& env, jmethodID constructor, const jvalue* args) const;

  std::shared_ptr<Shared> shared_;
};

}  // namespace engine::java
