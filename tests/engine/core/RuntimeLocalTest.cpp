/*
 * Checks that per-runtime storage belongs to the current Runtime: it is created on first use, kept
 * apart between nested runtimes and not carried over to a later one. A second test checks that a
 * system already torn down can no longer be found by those that outlast it.
 */
#include "engine/core/RuntimeLocal.h"

#include <gtest/gtest.h>

#include <memory>

namespace meadow {
namespace {

struct Counter {
    int n = 0;
};

TEST(RuntimeLocal, EachRuntimeHasItsOwnAndANewOneStartsWithout) {
    EXPECT_EQ(RuntimeLocal<Counter>(), nullptr);
    {
        Runtime first;
        EXPECT_EQ(RuntimeLocalIfAny<Counter>(), nullptr);
        RuntimeLocal<Counter>()->n = 5;
        {
            Runtime inner;
            EXPECT_EQ(RuntimeLocalIfAny<Counter>(), nullptr);
            RuntimeLocal<Counter>()->n = 7;
        }
        // The inner runtime has ended and first is current again, its value untouched by the 7
        // stored inside.
        EXPECT_EQ(RuntimeLocal<Counter>()->n, 5);
    }
    Runtime next;
    EXPECT_EQ(RuntimeLocalIfAny<Counter>(), nullptr);
    EXPECT_EQ(RuntimeLocal<Counter>()->n, 0);
}

struct Gone : ISystem {};

// Torn down after Gone (systems go in reverse order) and looks for it on the way.
struct Looker : ISystem {
    explicit Looker(bool* found) : found(found) {}
    ~Looker() override { *found = Runtime::Current()->GetSystem<Gone>() != nullptr; }
    bool* found;
};

TEST(RuntimeLocal, ASystemTornDownIsNoLongerFound) {
    // Starts as true, so the final false must have been written by Looker's destructor.
    bool found = true;
    {
        Runtime rt;
        // Looker has to be added before Gone, or it would be torn down first and still find it.
        rt.AddSystem(std::make_unique<Looker>(&found));
        rt.GetOrAddSystem<Gone>();
    }
    EXPECT_FALSE(found);
}

} // namespace
} // namespace meadow
