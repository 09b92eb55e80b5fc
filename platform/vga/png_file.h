// PNG files of rendered screens (Shift+F12, kysreplay's png command, the README screenshots,
// the golden images of the tests): 8-bit RGB, written with zlib.
#pragma once

#include <filesystem>

#include "platform/vga/vga_renderer.h"
#include "shared/result.h"

namespace zeko {

// Writes the image, replacing the file whole; the reason names the file.
Status WritePng(const std::filesystem::path& path, const Image& image);
// Reads an 8-bit RGB or RGBA PNG that is not interlaced (what WritePng and most tools make).
Result<Image> ReadPng(const std::filesystem::path& path);

}  // namespace zeko
