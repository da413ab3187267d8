/*
 * Makes a JNI call chosen by the result letter of a method signature. ResultKind reads that
 * letter, Expect compares it with the one the C++ result type needs, and Raw picks the matching
 * JNI function, then checks for a Java exception before handing the result back.
 */
#include "engine/java/JavaCall.hpp"

#include <stdexcept>

namespace engine::java {

char JavaCall::ResultKind(std::string_view signature) {
  // For "(I)Z" the bracket is at 2 and the result letter at 3; a signature with nothing after the
  // bracket throws.
  const auto close = signature.rfind(')');
  if (close == std::string_view::npos || close + 1 >= signature.size()) {
    throw std::invalid_argument("not a JNI method signature: " + std::string(signature));
  }
  const char kind = signature[close + 1];
  // JNI returns arrays as objects, so "[I" is called like 'L'.
  return kind == '[' ? 'L' : kind;
}

void JavaCall::Expect(char kind, char wanted, std::string_view signature) {
  // Stops a mismatch before the call, since reading another member of the jvalue union would give
  // a meaningless value.
  if (kind != wanted) {
    throw std::invalid_argument("the C++ result type does not match " + std::string(signature));
  }
}

jvalue JavaCall::Raw(JNIEnv& env, jclass cls, jobject object, jmethodID method, char kind,
                     const jvalue* args) {
  jvalue result{};
  // A null object selects the static call on cls, so an instance call must come with a non-null
  // object.
  const bool isStatic = object == nullptr;
  switch (kind) {
    case 'V':
      isStatic ? env.CallStaticVoidMethodA(cls, method, args)
               : env.CallVoidMethodA(object, method, args);
      break;
    case 'Z':
      result.z = isStatic ? env.CallStaticBooleanMethodA(cls, method, args)
                          : env.CallBooleanMethodA(object, method, args);
      break;
    case 'I':
      result.i = isStatic ? env.CallStaticIntMethodA(cls, method, args)
                          : env.CallIntMethodA(object, method, args);
      break;
    case 'F':
      result.f = isStatic ? env.CallStaticFloatMethodA(cls, method, args)
                          : env.CallFloatMethodA(object, method, args);
      break;
    case 'J':
      result.j = isStatic ? env.CallStaticLongMethodA(cls, method, args)
                          : env.CallLongMethodA(object, method, args);
      break;
    case 'D':
      result.d = isStatic ? env.CallStaticDoubleMethodA(cls, method, args)
                          : env.CallDoubleMethodA(object, method, args);
      break;
    case 'B':
      result.b = isStatic ? env.CallStaticByteMethodA(cls, method, args)
                          : env.CallByteMethodA(object, method, args);
      break;
    case 'C':
      result.c = isStatic ? env.CallStaticCharMethodA(cls, method, args)
                          : env.CallCharMethodA(object, method, args);
      break;
    case 'S':
      result.s = isStatic ? env.CallStaticShortMethodA(cls, method, args)
                          : env.CallShortMethodA(object, method, args);
      break;
    case 'L':
      result.l = isStatic ? env.CallStaticObjectMethodA(cls, method, args)
                          : env.CallObjectMethodA(object, method, args);
      break;
    default:
      throw std::invalid_argument(std::string("unknown JNI result type ") + kind);
  }
  if (env.ExceptionCheck()) {
    // With an exception pending few JNI functions may be called; DeleteLocalRef is one of them, so
    // it comes before the throw.
    if (kind == 'L' && result.l != nullptr) env.DeleteLocalRef(result.l);
    JavaException::ThrowIfPending(env);
  }
  // An object result is a local reference that the caller now has to release.
  return result;
}

}  // namespace engine::java
