/*
 * Gives each new object its id and life token.
 */
#include "engine/core/Object.hpp"

#include "engine/core/LifeToken.hpp"

namespace engine {
namespace {
// Incremented before use, so ids start at 1.
std::uint64_t nextInstanceId = 0;
}

Object::Object() : instanceId_(++nextInstanceId), life_(NewLifeToken()) {}
Object::~Object() = default;

}  // namespace engine
