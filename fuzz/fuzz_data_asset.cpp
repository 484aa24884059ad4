// A data asset file of arbitrary text, loaded by name: it loads, or fails with a message.
#include "FuzzAssets.h"
#include "engine/assets/Assets.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    meadow::fuzz::FuzzAssets::Install();
    meadow::fuzz::FuzzAssets::WriteInput("data", data, size);
    std::string error;
    if (meadow::Assets::Get("Fuzz", &error) == nullptr && error.empty()) {
        std::abort();
    }
    return 0;
}
