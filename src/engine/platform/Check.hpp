#pragma once
// Two tiers of errors. A programmer's mistake (a GUI End without its Begin, a broken walk
// invariant, an empty handle used) is an ENGINE_CHECK: a debug build stops at once with file,
// line and message; a release build logs the same line at level Assert and the caller takes its
// safe path. Bad data is not a mistake of the program: it logs one clear line and returns a
// value the caller can test.

#include <string_view>

namespace engine {

/// Reports a failed check as "<file>:<line>: check failed: <condition>: <message>" at level
/// Assert; then aborts when `abort` is set (debug builds). Always returns false.
bool CheckFailed(const char* file, int line, const char* condition, std::string_view message,
                 bool abort);

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_CHECK_ABORTS false
#else
#define ENGINE_CHECK_ABORTS true
#endif

/// True when `condition` holds; otherwise reports it (see CheckFailed) and is false, so that
/// release builds can go on: `if (!ENGINE_CHECK(open > 0, "EndGroup without BeginGroup")) return;`
#define ENGINE_CHECK(condition, message) \
  (static_cast<bool>(condition)          \
       ? true                            \
       : ::engine::CheckFailed(__FILE__, __LINE__, #condition, (message), ENGINE_CHECK_ABORTS))
