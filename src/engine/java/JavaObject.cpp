/*
 * Describes a held Java object and finds its methods by asking the object's runtime class. The
 * type signature is built from the class name.
 */
#include "engine/java/JavaObject.hpp"

namespace engine::java {

JavaObject::JavaObject(LocalRef<jobject> ref) : ref_(std::move(ref)) {}

std::string JavaObject::className() const {
  if (isNull()) return {};
  JNIEnv& env = JavaVm::Env();
  LocalRef<jclass> cls(env, env.GetObjectClass(get()));
  // The class of a Class object is java.lang.Class, which declares getName; cls is then the
  // instance it is called on.
  LocalRef<jclass> classClass(env, env.GetObjectClass(cls.get()));
  jmethodID getName = env.GetMethodID(classClass.get(), "getName", "()Ljava/lang/String;");
  JavaException::ThrowIfPending(env);
  return JavaCall::Invoke<std::string>(env, nullptr, cls.get(), getName, "()Ljava/lang/String;",
                                       nullptr);
}

std::string JavaObject::typeSignature() const {
  if (isNull()) return "Ljava/lang/Object;";
  std::string name = className();
  if (!name.empty() && name.front() == '[') {  // arrays are named by their signature already
    // "[Ljava.lang.String;" becomes "[Ljava/lang/String;", while "java.util.HashMap" takes the
    // path below and becomes "Ljava/util/HashMap;".
    for (char& c : name) c = c == '.' ? '/' : c;
    return name;
  }
  for (char& c : name) c = c == '.' ? '/' : c;
  return "L" + name + ";";
}

JavaMethod JavaObject::GetMethod(const char* name, const char* signature) const {
  JNIEnv& env = JavaVm::Env();
  LocalRef<jclass> cls(env, env.GetObjectClass(get()));
  jmethodID id = env.GetMethodID(cls.get(), name, signature);
  JavaException::ThrowIfPending(env);
  return JavaMethod{id, signature};
}

}  // namespace engine::java
