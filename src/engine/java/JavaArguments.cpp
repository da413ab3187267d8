/*
 * Builds the values and the signature of one Java call side by side: each Add appends one jvalue
 * and its type code, so the two stay in step. A text followed by an int gives
 * "Ljava/lang/String;I".
 */
#include "engine/java/JavaArguments.hpp"

#include "engine/java/JavaClass.hpp"
#include "engine/java/JavaObject.hpp"
#include "engine/java/JavaString.hpp"

namespace engine::java {

void JavaArguments::Add(bool value) {
  jvalue v;
  v.z = value ? JNI_TRUE : JNI_FALSE;
  values_.push_back(v);
  signature_ += 'Z';
}

void JavaArguments::Add(int value) {
  jvalue v;
  v.i = static_cast<jint>(value);
  values_.push_back(v);
  signature_ += 'I';
}

void JavaArguments::Add(float value) {
  jvalue v;
  v.f = value;
  values_.push_back(v);
  signature_ += 'F';
}

void JavaArguments::Add(std::string_view text) {
  LocalRef<jstring> string = JavaString::ToJava(*env_, text);
  AddObject(string.get(), "Ljava/lang/String;");
  // The jvalue holds only the raw handle, so ownership moves to owned_ to keep the string alive
  // for the call.
  owned_.emplace_back(*env_, static_cast<jobject>(string.release()));
}

void JavaArguments::Add(const JavaObject& object) {
  // Nothing is kept here: the caller's object must outlive these arguments.
  AddObject(object.get(), object.typeSignature());
}

void JavaArguments::Add(const TextMap& map) {
  static const JavaClass hashMap("java.util.HashMap");
  JavaObject javaMap = hashMap.New();
  const JavaMethod put =
      javaMap.GetMethod("put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
  for (const auto& [key, value] : map) {
    // Both references end with each pass, so a large map does not pile up local references.
    LocalRef<jstring> javaKey = JavaString::ToJava(*env_, key);
    LocalRef<jstring> javaValue = JavaString::ToJava(*env_, value);
    jvalue pair[2];
    pair[0].l = javaKey.get();
    pair[1].l = javaValue.get();
    JavaCall::Invoke<void>(*env_, nullptr, javaMap.get(), put.id, put.signature, pair);
  }
  // javaMap ends with this function, so the argument needs a local reference of its own.
  LocalRef<jobject> kept(*env_, env_->NewLocalRef(javaMap.get()));
  AddObject(kept.get(), "Ljava/util/HashMap;");
  owned_.push_back(std::move(kept));
}

void JavaArguments::AddObject(jobject object, std::string_view signature) {
  jvalue v;
  v.l = object;
  values_.push_back(v);
  signature_ += signature;
}

}  // namespace engine::java
