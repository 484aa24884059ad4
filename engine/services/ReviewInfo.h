#pragma once

#include <string>

namespace meadow {

// What a review request hands back, to be passed on to the launch.
struct ReviewInfo {
    std::string id;
};

} // namespace meadow
