// The save records (money, builders, companion) read from arbitrary text by engine/storage/Json:
// a read either fails and leaves the record exactly as it was, or succeeds, and then writing the
// record and reading it back gives the same record.
#include "engine/storage/Json.h"
#include "game/core/AnimalSaveData.h"
#include "game/core/BuildersList.h"
#include "game/core/SaveData.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

template <class T> void Check(std::string_view text) {
    T record;
    const std::string before = meadow::Json::ToJson(record);
    if (!meadow::Json::FromJson(text, record)) {
        if (meadow::Json::ToJson(record) != before) {
            std::abort();
        }
        return;
    }
    const std::string written = meadow::Json::ToJson(record);
    T again;
    if (!meadow::Json::FromJson(written, again) || meadow::Json::ToJson(again) != written) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<meadow::SaveData>(text);
    Check<meadow::BuildersList>(text);
    Check<meadow::AnimalSaveData>(text);
    return 0;
}
