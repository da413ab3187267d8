#include "engine/java/LocalRef.hpp"

#include "engine/java/JavaVm.hpp"

namespace engine::java {

GlobalRef::GlobalRef(JNIEnv& env, jobject ref) : ref_(env.NewGlobalRef(ref)) {}

GlobalRef::~GlobalRef() {
  if (ref_ == nullptr) return;
  // Any attached thread may release it; a thread that was never attached (static destruction
  // at exit on a foreign thread) leaves it to the ending process.
  try {
    JavaVm::Env().DeleteGlobalRef(ref_);
  } catch (...) {
  }
}

}  // namespace engine::java
