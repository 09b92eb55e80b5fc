#include <iostream>

#include "tools/kysreplay/page_png.h"

namespace zeko {

// A build without the renderer: the script goes on, and its output says what is missing.
void WritePagePng(const TextPage&, bool, const std::string& path) {
  std::cout << "png: the window renderer is not built in; " << path << " not written\n";
}

}  // namespace zeko
