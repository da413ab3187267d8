#pragma once
// The Java stand-in of the device's ad plug-in (java/ads), as the tests of the Android road
// reach it: the class itself, for its test hooks, and the calls it has recorded.

#include <sstream>
#include <string>
#include <vector>

#include "ads/AndroidBridge.hpp"
#include "engine/java/JavaClass.hpp"

namespace adstest {

/// The stand-in's class, bound on first use; lives until the process ends.
inline const engine::java::JavaClass& StandIn() {
  static const engine::java::JavaClass standIn(ZQEvents::AndroidBridge::JAVA_CLASS);
  return standIn;
}

/// The calls the stand-in has received since its last "reset", each "method(arg1, arg2)".
inline std::vector<std::string> JavaCalls() {
  std::vector<std::string> calls;
  std::istringstream in(StandIn().CallStatic<std::string>("calls"));
  for (std::string line; std::getline(in, line);) calls.push_back(line);
  return calls;
}

}  // namespace adstest
