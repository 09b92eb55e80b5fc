// Screen image files and snapshots: a 7-byte header (0xFD, segment, offset,
// length, little-endian) and the page bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"

namespace zeko {

inline constexpr uint8_t kScreenSignature = 0xFD;

// "SCRBC" and the slot as NumberText gives it: slot 1 is "SCRBC 1".
std::string SnapshotName(int slot);

// Copies a screen image file's data into the page from offset 0 (at most 4096
// bytes, whatever the length field says). Throws FatalError naming the file.
void LoadScreen(Game& g, const std::string& name);
// Writes the whole page to the slot's file, replacing it atomically.
void SaveScreen(Game& g, int slot);
void RestoreScreen(Game& g, int slot);

// The codec itself, for the tools and tests.
std::vector<uint8_t> EncodeScreenFile(uint16_t segment, const uint8_t* data, std::size_t length);
// Fills page from file bytes; returns an empty text or the reason it cannot.
std::string DecodeScreenFile(const std::vector<uint8_t>& file, uint8_t* page,
                             std::size_t page_size);

}  // namespace zeko
