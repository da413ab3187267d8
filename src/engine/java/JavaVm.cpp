/*
 * Starts the process's Java VM on demand and gives each thread its JNI environment. Env answers
 * from a thread-local pointer when it can; otherwise it takes the published VM, or starts it under
 * the mutex, and attaches the thread if needed. Start loads the library, creates the VM and
 * registers the native method through which Java sends scene messages. A failed start is
 * remembered and reported again to later callers.
 */
#include "engine/java/JavaVm.hpp"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "engine/core/SceneMessages.hpp"
#include "engine/java/JavaString.hpp"
#include "engine/platform/Log.hpp"

namespace engine::java {
namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

// The mutex guards starting, the failure text and the startup time. The VM pointer is atomic so
// that threads can read it without the lock.
struct VmState {
  std::mutex mutex;
  std::atomic<JavaVM*> vm{nullptr};
  std::string failure;  // why the VM could not start; it is not tried again
  double startupSeconds = 0;
};

VmState& State() {
  static VmState state;
  return state;
}

// Java's only way into the scene: SceneMessages.send(objectName, operation, argument).
void JNICALL SendToScene(JNIEnv* env, jclass, jstring objectName, jstring operation,
                         jstring argument) {
  try {  // a C++ exception must not cross into Java
    SceneMessages::Send(JavaString::ToUtf8(*env, objectName), JavaString::ToUtf8(*env, operation),
                        JavaString::ToUtf8(*env, argument));
  } catch (const std::exception& e) {
    jclass error = env->FindClass("java/lang/IllegalStateException");
    // ThrowNew only marks the exception as pending; Java sees it once this function returns. If
    // FindClass failed, its own exception is pending instead.
    if (error != nullptr) env->ThrowNew(error, e.what());
  }
}

// Failure here is only logged, and the VM stays usable from C++. Runs while Env holds the state
// mutex, so it must work with the given environment: calling JavaVm::Env here would lock that
// mutex again.
void RegisterNatives(JNIEnv& env) {
  jclass messages = env.FindClass(JavaVm::kMessagesClass);
  if (messages == nullptr) {
    // Left pending, this exception would disturb the next JNI calls on the thread.
    env.ExceptionClear();
    Log::Warning(std::string("Java: ") + JavaVm::kMessagesClass +
                 " is not on the class path; Java cannot send messages to scene objects");
    return;
  }
  JNINativeMethod method{
      const_cast<char*>("send"),
      const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
      reinterpret_cast<void*>(&SendToScene)};
  if (env.RegisterNatives(messages, &method, 1) != JNI_OK) {
    env.ExceptionClear();
    Log::Warning("Java: cannot register the scene-message method");
  }
  env.DeleteLocalRef(messages);
}

JavaVM* Start(VmState& state) {
  const JavaVmSettings& settings = JavaVm::Settings();
  const auto began = std::chrono::steady_clock::now();
  void* library = dlopen(settings.library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    throw std::runtime_error("cannot load the Java VM " + settings.library + ": " + dlerror());
  }
  auto create = reinterpret_cast<CreateJavaVm>(dlsym(library, "JNI_CreateJavaVM"));
  if (create == nullptr) throw std::runtime_error(settings.library + " has no JNI_CreateJavaVM");

  std::string classPath = "-Djava.class.path=";
  for (std::size_t i = 0; i < settings.classPath.size(); ++i) {
    if (i > 0) classPath += ':';
    classPath += settings.classPath[i];
  }
  std::vector<JavaVMOption> options;
  options.push_back(JavaVMOption{classPath.data(), nullptr});
  // JavaVMOption takes a non-const char pointer, so the options are copied. This copy and
  // classPath must stay alive and unchanged until create returns, because the options point into
  // their buffers.
  std::vector<std::string> texts = settings.options;
  for (auto& text : texts) options.push_back(JavaVMOption{text.data(), nullptr});
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;

  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK)
    throw std::runtime_error("the Java VM did not start (JNI error " + std::to_string(rc) + ")");
  RegisterNatives(*env);
  state.startupSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return vm;
}

// Detaches a thread that this module attached when the thread ends.
struct AttachedThread {
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};

}  // namespace

const JavaVmSettings& JavaVm::Settings() {
  static const JavaVmSettings settings{
      {ARTILLERY_JAVA_CLASS_PATH},
      {
          "-Xrs",                     // the process keeps its own handling of Ctrl-C and SIGTERM
          "-XX:+UseSerialGC",         // one collector thread: the stand-ins allocate little
          "-XX:TieredStopAtLevel=1",  // quick start over peak speed
          "-XX:-UsePerfData",         // no hsperfdata files in /tmp
          "-Djava.awt.headless=true",
      },
      ARTILLERY_JVM_LIBRARY};
  return settings;
}

JNIEnv& JavaVm::Env() {
  thread_local JNIEnv* env = nullptr;
  // Its destructor runs at thread end and does nothing unless vm was set below.
  thread_local AttachedThread attached;
  if (env != nullptr) return *env;

  VmState& state = State();
  JavaVM* vm = state.vm.load();
  if (vm == nullptr) {
    std::lock_guard<std::mutex> lock(state.mutex);
    // Another thread may have finished starting the VM while this one waited for the lock.
    vm = state.vm.load();
    if (vm == nullptr) {
      if (!state.failure.empty()) throw std::runtime_error(state.failure);
      try {
        vm = Start(state);
      } catch (const std::exception& e) {
        state.failure = e.what();
        throw;
      }
      // Published only after Start has returned, so a thread that skips the lock finds the native
      // method registration already done.
      state.vm.store(vm);
    }
  }
  void* found = nullptr;
  // The creating thread and threads made by Java are attached already. For them attached.vm stays
  // null, so this module does not detach them.
  if (vm->GetEnv(&found, JNI_VERSION_10) == JNI_EDETACHED) {
    // A daemon thread does not hold up the VM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(&found, nullptr) != JNI_OK) {
      throw std::runtime_error("cannot attach this thread to the Java VM");
    }
    attached.vm = vm;
  }
  env = static_cast<JNIEnv*>(found);
  return *env;
}

bool JavaVm::IsStarted() { return State().vm.load() != nullptr; }

double JavaVm::startupSeconds() {
  VmState& state = State();
  // Waits for a start in progress, since Start writes the value under this lock.
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.startupSeconds;
}

}  // namespace engine::java
