/*
 * Reduces a program, an asset folder, a store or a final report to a short digest, so that two
 * runs can be compared by comparing strings. Each function feeds its input into a fresh Hash in a
 * fixed order and returns the hex text. Changing what is fed, or its order, makes digests in
 * existing recordings stop matching.
 */
#include "app/RunFingerprint.h"

#include "engine/storage/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace meadow::app {

namespace {
// FNV-1a, 64 bits: enough to tell a changed file or state from the same one.
struct Hash {
    uint64_t value = 14695981039346656037ull;

    void Add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            value = (value ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
        }
    }
    void Add(const std::string& text) {
        Add(text.data(), text.size() + 1); // with its end, so "ab"+"c" differs from "a"+"bc"
    }
    // Reads in blocks of 65536 bytes; a file of 100000 bytes gives one full block and one of
    // 34464, which gcount reports. A file that cannot be opened skips the loop without reaching
    // its end, so the result is false.
    bool AddFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> buffer(1 << 16);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            Add(buffer.data(), static_cast<size_t>(in.gcount()));
        }
        return in.eof();
    }
    std::string Hex() const {
        char text[17];
        // Padded with zeros to 16 digits, plus the terminator in the 17-byte buffer.
        std::snprintf(text, sizeof text, "%016" PRIx64, value);
        return text;
    }
};
} // namespace

std::string RunFingerprint::Build() {
    Hash h;
    if (!h.AddFile("/proc/self/exe")) {
        return "unknown";
    }
    return h.Hex();
}

std::string RunFingerprint::Content(const std::string& assetsRoot) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsRoot, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // Directory iteration has no guaranteed order, so without sorting the same assets could give
    // different digests.
    std::sort(files.begin(), files.end());
    Hash h;
    for (const fs::path& file : files) {
        h.Add(fs::relative(file, assetsRoot, ec).generic_string());
        h.AddFile(file);
    }
    return h.Hex();
}

std::string RunFingerprint::Store() {
    Hash h;
    for (const PrefsEntry& e : Prefs::Keys()) {
        h.Add(e.key);
        // The index of the value's type goes in first, so equal bytes stored as different types do
        // not give the same input.
        h.Add(std::to_string(e.value.index()));
        std::visit(
            [&h](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    h.Add(v);
                } else {
                    h.Add(reinterpret_cast<const char*>(&v), sizeof v);
                }
            },
            e.value);
    }
    return h.Hex();
}

std::string RunFingerprint::State(const std::string& reportJson) {
    nlohmann::ordered_json report = nlohmann::ordered_json::parse(reportJson, nullptr, false);
    if (report.is_object()) {
        // The folder differs between a recording and its replay, so it must not count. Parsing and
        // dumping again also drops differences in whitespace.
        report.erase("dataDir");
    }
    Hash h;
    h.Add(report.dump());
    return h.Hex();
}

} // namespace meadow::app
