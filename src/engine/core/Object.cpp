/*
 * Numbers objects from 1 and creates the token that `Ref` handles watch.
 */
#include "engine/core/Object.hpp"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 0;
}

Object::Object() : instanceId_(++nextInstanceId), life_(std::make_shared<int>(0)) {}
Object::~Object() = default;

}  // namespace engine
