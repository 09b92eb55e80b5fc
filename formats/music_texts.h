// The music texts fixed in the program: the typewriter's click and the verdict
// jingles. A plain header, so the build-time tune checker reads them too.
#pragma once

namespace zeko {

inline constexpr const char* kClick = "MFMS L64 O4 FP32";
inline constexpr const char* kCorrectJingle = "MB MS T190L4O1CL12EL6G>CEDC<AF#L1G";
inline constexpr const char* kWrongJingle = "MB T190L4O1GFEDL2C";

}  // namespace zeko
