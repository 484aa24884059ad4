#pragma once

namespace meadow::test {

// The sanitizer build runs several times slower: long simulated runs take a shorter span there
// and keep their full length in the release build, which CI runs too.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UNDER_SANITIZER = true;
#else
inline constexpr bool UNDER_SANITIZER = false;
#endif

} // namespace meadow::test
