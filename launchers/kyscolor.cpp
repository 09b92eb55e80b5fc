// Starts the game on a colour display.
#include "launchers/launch.h"
#include "shared/shared_block.h"

int main(int argc, char** argv) {
  return zeko::Launch(argc, argv, "kyscolor", zeko::kColourSegment);
}
