// Screen image files and snapshots, read into and written from the run's page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/screen_file_codec.h"
#include "run/game.h"

namespace zeko {

// "SCRBC" and the slot as NumberText gives it: slot 1 is "SCRBC 1".
std::string SnapshotName(int slot);

// Copies a screen image file's data into the page from offset 0 (at most 4096
// bytes, whatever the length field says). Throws FatalError naming the file.
void LoadScreen(Game& g, const std::string& name);
// Writes the whole page to the slot's file, replacing it atomically.
void SaveScreen(Game& g, int slot);
void RestoreScreen(Game& g, int slot);

}  // namespace zeko
