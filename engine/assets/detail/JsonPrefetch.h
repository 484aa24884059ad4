#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace meadow {

// Parses the template and data asset files a scene document names before the loader asks for
// them, on worker threads, and the files those name in turn. JsonFile::Read takes a file parsed
// here instead of reading it; a file that could not be read or parsed here is read again by the
// loader, which reports it as always. The files must not change while a prefetch runs.
class JsonPrefetch {
public:
    // Queues the files doc names under the assets folder root; the workers start with the first
    // file to parse, and a Begin while others are open joins them.
    static void Begin(const nlohmann::json& doc, const std::string& root);
    // Ends one Begin; the last stops the workers and drops what was not taken.
    static void End();
    // Moves the parsed file at path into out, waiting while a worker parses it; false when the
    // prefetch does not have it (not named, not yet started, failed or taken already).
    static bool Take(const std::string& path, nlohmann::json& out);
    // Waits until the workers have nothing left to parse (tests).
    static void WaitIdle();
};

} // namespace meadow
