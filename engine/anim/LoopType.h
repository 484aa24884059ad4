#pragma once

namespace meadow {

// How a looping tween starts its next pass: from the start again, backwards, or from where the
// previous pass ended (each pass adds the whole change once more).
enum class LoopType { Restart, Yoyo, Incremental };

// Names for files ("Yoyo"), in the protocol of the field reflection.
struct EnumNames;
const EnumNames& MeadowEnumNames(LoopType*);

} // namespace meadow
