/*
 * Numbers objects from 1 and clears the shared life flag on destruction, which turns weak handles
 * null.
 */
#include "engine/core/Object.h"

namespace meadow {

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : _life(std::make_shared<LifeFlag>()), _instanceId(g_nextInstanceId++) {}

Object::~Object() {
    _life->alive = false;
}

} // namespace meadow
