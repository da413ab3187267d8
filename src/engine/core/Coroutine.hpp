#pragma once
// The coroutine support library, wherever the standard library keeps it: <coroutine> (libstdc++,
// newer libc++) or <experimental/coroutine> (the libc++ 13 of the web toolchain). The engine
// names its types through engine::coro only.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
