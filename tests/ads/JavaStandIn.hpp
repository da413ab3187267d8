#pragma once
// The Java stand-in of the device's ads plug-in, as the tests of the Android bridge read it.

#include <sstream>
#include <string>
#include <vector>

#include "ads/AndroidBridge.hpp"
#include "engine/java/JavaClass.hpp"

namespace adstest {

/// The stand-in's class, bound once per process (the JVM starts on first use).
inline const engine::java::JavaClass& StandIn() {
  static const engine::java::JavaClass standIn(ZQEvents::AndroidBridge::JAVA_CLASS);
  return standIn;
}

/// Every call the stand-in has recorded since the process started, one line each, oldest first.
inline std::vector<std::string> JavaCalls() {
  std::vector<std::string> calls;
  std::istringstream in(StandIn().CallStatic<std::string>("calls"));
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  return calls;
}

}  // namespace adstest
