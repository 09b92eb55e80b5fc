// Starts the game on a monochrome display.
#include "launchers/launch.h"
#include "shared/shared_block.h"

int main(int argc, char** argv) { return zeko::Launch(argc, argv, "kysmono", zeko::kMonoSegment); }
