// PNG files of rendered screens (Shift+F12, kysreplay's png command, the README screenshots,
// the golden images of the tests): 8-bit RGB, written with zlib.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/vga/vga_renderer.h"

namespace zeko {

// Writes the image; false (and *error set) when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);
// Reads an 8-bit RGB or RGBA PNG that is not interlaced (what WritePng and most tools make).
std::optional<Image> ReadPng(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace zeko
