// kysreplay's png command: the page written as the window shows it, blinking
// characters visible. Built with the VGA renderer where it is, else without (CMake
// picks page_png.cpp or no_page_png.cpp).
#pragma once

#include <string>

#include "platform/text_page.h"

namespace zeko {

// `mono`: in the monochrome adapter's green. Says so on the output when it cannot.
void WritePagePng(const TextPage& page, bool mono, const std::string& path);

}  // namespace zeko
