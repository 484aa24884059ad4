// A template file of arbitrary text, loaded by name and instantiated: it works, or fails with a
// message.
#include "FuzzAssets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Runtime.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    meadow::fuzz::FuzzAssets::Install();
    static auto* runtime = new meadow::Runtime();
    runtime->NewActiveScene("Fuzz");
    meadow::fuzz::FuzzAssets::WriteInput("templates", data, size);
    std::string error;
    meadow::Template found = meadow::Template::Find("Fuzz", &error);
    if (!found) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    meadow::Instantiate(found);
    return 0;
}
