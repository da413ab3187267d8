#pragma once
// A programmer's mistake (ENGINE_CHECK) stops a debug build and only logs in a release build;
// a test of such a mistake expects whichever this build does.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/platform/Log.hpp"

namespace testsupport {

/// Whether the captured log holds a failed check whose line contains `text`.
inline bool CheckFailureLogged(std::string_view text) {
  for (const auto& entry : engine::Log::Captured()) {
    if (entry.type == engine::LogType::Assert &&
        entry.message.find("check failed") != std::string::npos &&
        entry.message.find(text) != std::string::npos)
      return true;
  }
  return false;
}

}  // namespace testsupport

#ifdef NDEBUG
/// Runs `statement`, which must fail an ENGINE_CHECK whose message contains `text`.
#define EXPECT_CHECK_FAILS(statement, text)                         \
  do {                                                              \
    statement;                                                      \
    EXPECT_TRUE(::testsupport::CheckFailureLogged(text)) << (text); \
  } while (false)
#else
#define EXPECT_CHECK_FAILS(statement, text) EXPECT_DEATH(statement, text)
#endif
