#pragma once

#include "engine/assets/Template.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace meadow {

class DataAsset;

// The assets folder and the current runtime's cache of data assets and templates. "The run" below is
// the runtime: a new Runtime starts with fresh data assets and templates.
class Assets {
public:
    // $MEADOW_ASSETS, else the source tree's assets/ (MEADOW_ASSETS_DIR) when it exists, else
    // ./assets; SetRoot replaces all of them until it is called with "".
    static std::string Root();
    static void SetRoot(const std::string& root);
    // A path under the root ("scenes/Farm.json" -> "<root>/scenes/Farm.json"); absolute paths stay.
    static std::string Path(const std::string& relative);

    // The data asset assets/data/<name>.json, loaded on first use and shared for the run. Null on
    // failure (also when no runtime is current), with the message in error (or in the log when
    // error is null).
    static DataAsset* Get(const std::string& name, std::string* error = nullptr);
    template <class T> static T* Load(const std::string& name, std::string* error = nullptr) {
        DataAsset* asset = Get(name, error);
        T* typed = dynamic_cast<T*>(asset);
        if (asset && !typed) {
            ReportWrongType(name, *asset, typeid(T), error);
        }
        return typed;
    }
    static Template GetTemplate(const std::string& name, std::string* error = nullptr);

    // Forgets every data asset and template the current runtime loaded (the end of the runtime does
    // it too). Handles kept elsewhere become invalid and pointers to data assets dangle: drop them
    // first.
    static void Clear();

    // Layer names of the "physics" section of settings.json, index = layer; {"Default"} without one.
    static const std::vector<std::string>& LayerNames();
    // The layer of a name, or -1.
    static int LayerFromName(const std::string& name);

private:
    static void ReportWrongType(const std::string& name, const DataAsset& asset, const std::type_info& wanted,
                                std::string* error);
};

} // namespace meadow
