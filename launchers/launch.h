// What both launchers do: fill the shared block for their display and run the main
// program with it in their own process; menu choice 3 hands the block on to kysmain from
// their own folder.
#pragma once

namespace zeko {

int Launch(int argc, char** argv, const char* name, float video_segment);

}  // namespace zeko
