#pragma once
// Owners of JNI references. A LocalRef is released when it goes out of scope (also when a step
// throws) and belongs to the thread that made it. A GlobalRef may be kept and shared across
// threads; it is released with its last owner.

#include <jni.h>

#include <utility>

namespace engine::java {

template <class T = jobject>
class LocalRef {
 public:
  LocalRef() = default;
  /// Takes over `ref`, a local reference of `env`'s thread (null is allowed).
  LocalRef(JNIEnv& env, T ref) : env_(&env), ref_(ref) {}
  ~LocalRef() { reset(); }
  LocalRef(LocalRef&& other) noexcept
      : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
  LocalRef& operator=(LocalRef&& other) noexcept {
    if (this != &other) {
      reset();
      env_ = other.env_;
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  LocalRef(const LocalRef&) = delete;
  LocalRef& operator=(const LocalRef&) = delete;

  /// The reference; transient, owned by this object.
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  /// Gives up ownership; the caller releases the reference.
  T release() { return std::exchange(ref_, nullptr); }
  void reset() {
    if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    ref_ = nullptr;
  }

 private:
  JNIEnv* env_ = nullptr;
  T ref_ = nullptr;
};

class GlobalRef {
 public:
  /// A new global reference to `ref` (which stays the caller's to release).
  GlobalRef(JNIEnv& env, jobject ref);
  ~GlobalRef();
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;

  jobject get() const { return ref_; }

 private:
  jobject ref_;
};

}  // namespace engine::java
