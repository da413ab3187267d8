/*
 * Turns a pending Java exception into a C++ one. ThrowIfPending takes the throwable, clears the
 * pending state, then asks Java for the class name and message through StringOf, which swallows
 * failures of its own.
 */
#include "engine/java/JavaException.hpp"

#include "engine/java/JavaString.hpp"
#include "engine/java/LocalRef.hpp"

namespace engine::java {
namespace {

// Calls a no-argument String method of `object`; empty text when that fails too.
std::string StringOf(JNIEnv& env, jobject object, const char* owner, const char* method) {
  LocalRef<jclass> cls(env, env.FindClass(owner));
  jmethodID id = cls ? env.GetMethodID(cls.get(), method, "()Ljava/lang/String;") : nullptr;
  // A failed FindClass also ends here, since it leaves the id null; either failure left an
  // exception pending that must be cleared.
  if (id == nullptr) {
    env.ExceptionClear();
    return {};
  }
  LocalRef<jstring> text(env, static_cast<jstring>(env.CallObjectMethod(object, id)));
  if (env.ExceptionCheck()) {
    env.ExceptionClear();
    return {};
  }
  return JavaString::ToUtf8(env, text.get());
}

std::string TextForm(const std::string& javaClass, const std::string& javaMessage) {
  return javaMessage.empty() ? javaClass : javaClass + ": " + javaMessage;
}

}  // namespace

// The base is initialised first, so TextForm reads both strings before they are moved into the
// members.
JavaException::JavaException(std::string javaClass, std::string javaMessage)
    : std::runtime_error(TextForm(javaClass, javaMessage)),
      javaClass_(std::move(javaClass)),
      javaMessage_(std::move(javaMessage)) {}

void JavaException::ThrowIfPending(JNIEnv& env) {
  if (!env.ExceptionCheck()) return;
  LocalRef<jthrowable> thrown(env, env.ExceptionOccurred());
  // JNI allows few calls while an exception is pending, so clearing must precede the lookups
  // below.
  env.ExceptionClear();
  LocalRef<jclass> cls(env, env.GetObjectClass(thrown.get()));
  std::string javaClass = StringOf(env, cls.get(), "java/lang/Class", "getName");
  std::string message = StringOf(env, thrown.get(), "java/lang/Throwable", "getMessage");
  throw JavaException(javaClass.empty() ? "java.lang.Throwable" : std::move(javaClass),
                      std::move(message));
}

}  // namespace engine::java
