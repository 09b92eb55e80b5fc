/*
 * Renders a text page to an image and writes it as a PNG; a failed write is only reported on
 * stderr, since nothing is returned.
 */
#include "tools/kysreplay/page_png.h"

#include <iostream>

#include "platform/vga/png_file.h"
#include "platform/vga/vga_renderer.h"

namespace zeko {

void WritePagePng(const TextPage& page, bool mono, const std::string& path) {
  RenderOptions options;
  options.mono = mono;
  if (const Status written = WritePng(path, RenderPage(page, true, options)); !written) {
    std::cerr << "kysreplay: png: " << written.error << "\n";
  }
}

}  // namespace zeko
