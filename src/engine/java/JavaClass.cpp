/*
 * Binds a Java class by name and hands out its methods and new objects. The constructor resolves
 * the class once and fills the shared record; later calls fetch ids through the locked cache,
 * which looks up each key in the VM at most once successfully.
 */
#include "engine/java/JavaClass.hpp"

#include <mutex>
#include <unordered_map>

namespace engine::java {

struct JavaClass::Shared {
  std::string name;
  std::unique_ptr<GlobalRef> ref;
  std::mutex mutex;
  std::unordered_map<std::string, jmethodID> methods;  // by "static|name|signature"
};

JavaClass::JavaClass(std::string_view name) : shared_(std::make_shared<Shared>()) {
  std::string slashed(name);
  for (char& c : slashed) c = c == '.' ? '/' : c;
  // Either spelling gives both forms: "com/qrv/events/Event" stays slashed for FindClass and is
  // stored as "com.qrv.events.Event".
  for (char c : slashed) shared_->name += c == '/' ? '.' : c;
  JNIEnv& env = JavaVm::Env();
  LocalRef<jclass> cls(env, env.FindClass(slashed.c_str()));
  JavaException::ThrowIfPending(env);
  // The local reference dies with this scope and thread, so the shared record keeps a global one.
  shared_->ref = std::make_unique<GlobalRef>(env, cls.get());
}

const std::string& JavaClass::name() const { return shared_->name; }

jclass JavaClass::get() const { return static_cast<jclass>(shared_->ref->get()); }

jmethodID JavaClass::MethodId(JNIEnv& env, const char* method, const std::string& signature,
                              bool isStatic) const {
  std::string key = (isStatic ? "s|" : "i|") + std::string(method) + "|" + signature;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  auto found = shared_->methods.find(key);
  if (found != shared_->methods.end()) return found->second;
  jmethodID id = isStatic ? env.GetStaticMethodID(get(), method, signature.c_str())
                          : env.GetMethodID(get(), method, signature.c_str());
  // Throws before the emplace, so a failed lookup is never cached.
  JavaException::ThrowIfPending(env);
  shared_->methods.emplace(std::move(key), id);
  return id;
}

JavaObject JavaClass::Construct(JNIEnv& env, jmethodID constructor, const jvalue* args) const {
  LocalRef<jobject> object(env, env.NewObjectA(get(), constructor, args));
  JavaException::ThrowIfPending(env);
  return JavaObject(std::move(object));
}

}  // namespace engine::java
