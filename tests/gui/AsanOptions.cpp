// Under the asan preset, no leak report for the windowed tests: the software GL driver compiles
// shaders to machine code that allocates and keeps memory for the life of the process, and frames
// of that code cannot be unwound, so no suppression can name them. Memory errors are still caught
// here, and leaks of our own code are checked by the headless tests, which draw the same trees.
#include <gtest/gtest.h>

// Present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// Allocations the main thread makes while disabled are never reported (whatever ASAN_OPTIONS say);
// that is where the driver's lasting allocations come from.
class NoLeakReportForTheDriver : public ::testing::Environment {
public:
    void SetUp() override {
        if (__lsan_disable) {
            __lsan_disable();
        }
    }
    void TearDown() override {
        if (__lsan_enable) {
            __lsan_enable();
        }
    }
};

const auto* g_environment = ::testing::AddGlobalTestEnvironment(new NoLeakReportForTheDriver);

} // namespace
