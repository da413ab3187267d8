// Java interop through the process's real embedded JVM and the test classes of
// tests/engine/java/fixtures (compiled into the build's class path).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/core/SceneMessages.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/java/JavaClass.hpp"
#include "engine/java/JavaException.hpp"
#include "engine/java/JavaString.hpp"
#include "engine/testing/Harness.hpp"
#include "support/MessageReceiver.hpp"

using engine::java::JavaClass;
using engine::java::JavaException;
using engine::java::JavaObject;
using engine::java::JavaVm;
using engine::java::TextMap;

namespace {

// A local static, so the class is looked up on first use and not while the program loads. As a
// global it would bring Java into each run of this binary, even into the last test here, which
// needs a process without a JVM. C++ also makes the first use thread-safe.
const JavaClass& Fixture() {
  static const JavaClass fixture("org.artillery.tests.JavaFixture");
  return fixture;
}

// On Linux this file lists what is mapped into the process, so a loaded JVM library shows up
// whatever JavaVm itself reports. If the file can't be opened, the text is empty and the answer is
// false.
bool JvmLibraryMapped() {
  std::ifstream maps("/proc/self/maps");
  const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return text.find("libjvm.so") != std::string::npos;
}

// The Java signature follows from the C++ argument types and the result type in angle brackets, so
// each line checks one mapping.
TEST(JavaInteropTest, StaticCallsCarryTextBoolIntFloatAndMapArguments) {
  const JavaClass& f = Fixture();
  EXPECT_EQ(f.name(), "org.artillery.tests.JavaFixture");
  EXPECT_NO_THROW(f.CallStatic("nothing"));
  EXPECT_EQ(f.CallStatic<int>("add", 2, 40), 42);
  EXPECT_TRUE(f.CallStatic<bool>("not", false));
  EXPECT_FALSE(f.CallStatic<bool>("not", true));
  EXPECT_FLOAT_EQ(f.CallStatic<float>("half", 3.0f), 1.5f);
  // A literal and a std::string must both arrive as Java text. Java writes floats with a fraction,
  // hence 2.0 in the next line.
  EXPECT_EQ(f.CallStatic<std::string>("join", "a", -7, true, 0.5f), "a|-7|true|0.5");
  EXPECT_EQ(f.CallStatic<std::string>("join", std::string("b"), 0, false, 2.0f), "b|0|false|2.0");
  // A null String from Java becomes empty text, so callers can't tell the two apart.
  EXPECT_EQ(f.CallStatic<std::string>("nullText"), "");
  // The keys go in unsorted and one entry is not ASCII, so both the map's content and its encoding
  // are checked.
  EXPECT_EQ(f.CallStatic<std::string>("sorted", TextMap{{"b", "2"}, {"a", "1"}, {"ключ", "값"}}),
            "a=1;b=2;ключ=값;");
  EXPECT_EQ(f.CallStatic<std::string>("sorted", TextMap{}), "");
}

TEST(JavaInteropTest, TextCrossesAsUtf16AndBadBytesBecomeReplacementCharacters) {
  // One text with what Java should see and what should come back.
  struct Case {
    std::string text;
    // Counted in UTF-16 units, as Java's String.length does, not in bytes or characters.
    int javaLength;
    // Differs from the text sent where bytes were invalid: each bad byte comes back as one
    // replacement character, three bytes in UTF-8.
    std::string back;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"plain", 5, "plain"},
      {"한국어", 3, "한국어"},
      {"\xF0\x9F\x8E\xAF", 2, "\xF0\x9F\x8E\xAF"},          // outside the BMP: a surrogate pair
      {std::string("a\0b", 3), 3, std::string("a\0b", 3)},  // an embedded NUL survives
      {"\xFF", 1, "\xEF\xBF\xBD"},                          // not UTF-8
      {"\xC0\xAF", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong
      {"\xED\xA0\x80", 3, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
      {"ab\xE2\x82", 4, "ab\xEF\xBF\xBD\xEF\xBF\xBD"},              // cut short
  };
  for (const auto& c : cases) {
    // The length shows what reached Java. An echo alone could not, since an error on the way in
    // might be undone on the way out.
    EXPECT_EQ(Fixture().CallStatic<int>("length", c.text), c.javaLength) << c.back;
    EXPECT_EQ(Fixture().CallStatic<std::string>("echo", c.text), c.back);
  }
  // Tests the way back by itself: half a surrogate pair has no valid UTF-8 form and is replaced,
  // while its neighbours stay.
  EXPECT_EQ(engine::java::JavaString::Utf16ToUtf8(u"x\xD800y"),
            "x\xEF\xBF\xBDy");  // lone surrogate
}

TEST(JavaInteropTest, ConstructorsAndInstanceMethodsBySignature) {
  JavaObject fixture = Fixture().New(5);
  EXPECT_EQ(fixture.className(), "org.artillery.tests.JavaFixture");
  // The object was made with 5 and counts up to 6; the calls below still see 6, so they reach the
  // same Java object.
  EXPECT_EQ(fixture.Call<int>(fixture.GetMethod("next", "()I")), 6);
  const auto describe = fixture.GetMethod("describe", "(Ljava/lang/String;Z)Ljava/lang/String;");
  EXPECT_EQ(fixture.Call<std::string>(describe, "n", true), "N=6");
  EXPECT_EQ(fixture.Call<std::string>(describe, "n", false), "n=6");
  // An object argument is passed as its own class.
  EXPECT_EQ(Fixture().CallStatic<int>("counterOf", fixture), 6);
  // The handle belongs to the class, not to the object it was fetched from: it works on a new one,
  // which starts at 0.
  EXPECT_EQ(Fixture().New().Call<int>(fixture.GetMethod("next", "()I")), 1);

  JavaObject map = JavaClass("java.util.HashMap").New();
  // Generics are erased in the JVM, so HashMap's methods are found with Object in their
  // descriptors, whatever the map holds.
  const auto put = map.GetMethod("put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
  map.Call(put, "k", "v");  // an object result may be ignored
  EXPECT_TRUE(map.Call<JavaObject>(put, "k", "w").get() != nullptr);  // the previous value
  const auto get = map.GetMethod("get", "(Ljava/lang/Object;)Ljava/lang/Object;");
  // className gives the class of the actual object, although the method is declared to return
  // Object.
  EXPECT_EQ(map.Call<JavaObject>(get, "k").className(), "java.lang.String");
  // A missing key gives a null reference, which is a valid result and not an error.
  EXPECT_TRUE(map.Call<JavaObject>(get, "none").isNull());
  EXPECT_EQ(Fixture().CallStatic<std::string>("sorted", map), "k=w;");
  // put returns an object, so asking for int is a mistake on the C++ side. It is reported as a C++
  // exception, unlike the JavaException of the next test.
  EXPECT_THROW(map.Call<int>(put, "k", "v"), std::invalid_argument);  // wrong C++ result type
}

TEST(JavaInteropTest, JavaExceptionsBecomeCppExceptionsWithClassAndMessage) {
  struct Case {
    const char* what;
    // Wrapped in a function so that the throw happens inside the loop's try, not while the table
    // is built.
    std::function<void()> call;
    std::string javaClass;
    // Looked for as a part of the real message, since the JVM's own wording around a name may
    // vary. An empty text matches anything.
    std::string message;
  };
  // The wrong type cases fail in the lookup: the signature is built from the C++ types, so add
  // with two texts names a method that does not exist. The missing class appears with slashes, the
  // form JNI uses for class names.
  const Case cases[] = {
      {"a throwing method", [] { Fixture().CallStatic("fail", "boom"); },
       "java.lang.IllegalStateException", "boom"},
      {"no message", [] { Fixture().CallStatic<int>("failWithoutMessage"); },
       "java.lang.UnsupportedOperationException", ""},
      {"no such method", [] { Fixture().CallStatic("missing"); }, "java.lang.NoSuchMethodError",
       "missing"},
      {"wrong argument types", [] { Fixture().CallStatic<int>("add", "2", "40"); },
       "java.lang.NoSuchMethodError", "add"},
      {"wrong result type", [] { Fixture().CallStatic<bool>("add", 2, 40); },
       "java.lang.NoSuchMethodError", "add"},
      {"no such class", [] { JavaClass("com.example.Missing"); }, "java.lang.NoClassDefFoundError",
       "com/example/Missing"},
      {"no such constructor", [] { Fixture().New("text"); }, "java.lang.NoSuchMethodError",
       "<init>"},
      {"no such instance method", [] { Fixture().New().GetMethod("next", "()Ljava/lang/String;"); },
       "java.lang.NoSuchMethodError", "next"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), c.javaClass) << c.what;
      EXPECT_NE(e.javaMessage().find(c.message), std::string::npos) << c.what << ": " << e.what();
      // what() joins class and message, as in "java.lang.IllegalStateException: boom", and leaves
      // out the colon when there is no message.
      EXPECT_EQ(std::string(e.what()),
                e.javaMessage().empty() ? c.javaClass : c.javaClass + ": " + e.javaMessage());
    }
    // Nothing stays pending: the next call works.
    EXPECT_EQ(Fixture().CallStatic<int>("add", 1, 1), 2) << c.what;
  }
}

// A thread that enters Java from native code has no Java frame to return to, so a local reference
// that is not deleted keeps its object alive until the thread detaches. Each case has an object
// watched, lets go of it in C++ and then asks whether it could be collected.
TEST(JavaInteropTest, EveryLocalReferenceIsReleased) {
  const JavaClass& f = Fixture();
  {  // control: an object still held is not collected, so the check can see a leak
    JavaObject held = f.New(1);
    f.CallStatic("watch", held);
    EXPECT_FALSE(f.CallStatic<bool>("watchedCollected"));
  }
  EXPECT_TRUE(f.CallStatic<bool>("watchedCollected")) << "a made object";

  // The Java map exists only for this call, so nothing may hold it once the call is over.
  f.CallStatic("watch", TextMap{{"a", "b"}});
  EXPECT_TRUE(f.CallStatic<bool>("watchedCollected")) << "a map argument";

  f.CallStatic("watch", "a text argument");
  EXPECT_TRUE(f.CallStatic<bool>("watchedCollected")) << "a text argument";

  {
    JavaObject fixture = f.New(3);
    f.CallStatic("watch", fixture);
    const auto describe = fixture.GetMethod("describe", "(Ljava/lang/String;Z)Ljava/lang/String;");
    EXPECT_EQ(fixture.Call<std::string>(describe, "x", false), "x=3");
    // Leaves a call by exception while the object is held; the unwinding must not leave a
    // reference behind either.
    EXPECT_THROW(f.CallStatic("fail", std::string("while holding")), JavaException);
  }
  EXPECT_TRUE(f.CallStatic<bool>("watchedCollected")) << "after results and a throw";
}

// JNI gives each thread its own environment, and a thread must be attached before it may call. The
// new thread does nothing special for that.
TEST(JavaInteropTest, OtherThreadsAreAttachedOnTheirFirstCall) {
  int sum = 0;
  std::string echoed;
  std::thread other([&] {
    sum = Fixture().CallStatic<int>("add", 20, 22);
    // Looks the class up again on this thread, because the shared Fixture may have been resolved
    // on another one.
    echoed = JavaClass("org.artillery.tests.JavaFixture").CallStatic<std::string>("echo", "there");
  });
  // Both results are written by the other thread without a lock; they may be read only after the
  // join.
  other.join();
  EXPECT_EQ(sum, 42);
  EXPECT_EQ(echoed, "there");
  EXPECT_TRUE(JavaVm::IsStarted());
  EXPECT_GT(JavaVm::startupSeconds(), 0.0);
  // Also a control for the last test: the check must be able to say yes, or its no there would
  // prove nothing.
  EXPECT_TRUE(JvmLibraryMapped());
}

TEST(JavaInteropTest, JavaReachesSceneObjectsThroughTheRegisteredNativeMethod) {
  engine::testing::Harness harness;
  // The scene object owns the receiver; the pointer is only for looking at what it heard.
  auto* listener =
      engine::SceneObject::Create("Listener")->AddComponent<test_support::MessageReceiver>();
  Fixture().CallStatic("send", "Listener", "Hear", "same thread");
  // Sent from a thread of Java's own, with a character outside ASCII on the way.
  Fixture().CallStatic("sendFromThread", "Listener", "Hear", "Java thread ✓");
  Fixture().CallStatic("send", "Nobody", "Hear", "lost");
  EXPECT_TRUE(listener->heard.empty());  // never inside the Java call
  harness.Step();
  // One Step delivers both, in the order they were sent.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"same thread", "Java thread ✓"}));
  // Delivery runs on the thread that steps the frame, even for the message sent from the Java
  // thread, so receivers need no locking.
  for (auto id : listener->threads) EXPECT_EQ(id, std::this_thread::get_id());
  // An unknown receiver is logged; the sender in Java gets no exception.
  EXPECT_TRUE(harness.LogContains("Message Hear to \"Nobody\" dropped: no such object"));
}

// The check needs a process that has not run the tests above, because a JVM library once loaded
// stays mapped.
TEST(JavaInteropTest, AProcessThatNeverUsesJavaStartsNoJvm) {
  // This style runs the binary again for the child. A plain fork would inherit the parent's
  // mappings, and libjvm.so with them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, whatever this one did
  EXPECT_EXIT(
      {
        engine::testing::Harness harness;
        engine::SceneObject::Create("Listener")->AddComponent<test_support::MessageReceiver>();
        engine::SceneMessages::Send("Listener", "Hear", "no Java here");
        harness.Step(10);
        std::exit(!JavaVm::IsStarted() && !JvmLibraryMapped() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
