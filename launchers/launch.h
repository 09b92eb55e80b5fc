// What both launchers do: fill the shared block for their display and replace
// themselves with kysmain from their own folder.
#pragma once

namespace zeko {

int Launch(int argc, char** argv, const char* name, float video_segment);

}  // namespace zeko
