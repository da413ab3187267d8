#pragma once
// The life tokens that weak handles (`Ref`, a task's owner) watch: small shared blocks carved
// from slabs of the thread that makes them, so that the tokens of objects made one after another
// sit together in memory and making or ending one never goes through the heap. A handle may let
// go of the last reference on another thread (a web request's callback, say): its block then
// goes back to the thread that made it through a lock-free list and is reused there.

#include <memory>

namespace engine {

/// A new token, alive until the returned (only) owner lets go of it. Any thread.
std::shared_ptr<const void> NewLifeToken();

}  // namespace engine
