// The screen image file format: a 7-byte header (0xFD, segment, offset, length,
// little-endian) and the page bytes. Pure, so the picture compiler, the fuzz
// targets and the game read and write it alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/result.h"

namespace zeko {

inline constexpr uint8_t kScreenSignature = 0xFD;
inline constexpr std::size_t kScreenHeaderBytes = 7;

std::vector<uint8_t> EncodeScreenFile(uint16_t segment, const uint8_t* data, std::size_t length);
// Fills page from file bytes, or says why it cannot (the page then stays as it was).
StatusOf<Reason> DecodeScreenFile(const std::vector<uint8_t>& file, uint8_t* page,
                                  std::size_t page_size);

}  // namespace zeko
