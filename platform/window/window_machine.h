// The game in its own window: the page drawn as a VGA text screen, filling the window
// with its shape kept (crisp at whole factors), with the keyboard read through SDL2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_output.h"
#include "platform/machine.h"
#include "platform/window/vga_renderer.h"

namespace zeko {

struct WindowOptions {
  RenderOptions render;
  bool aspect = false;  // stretch to 4:3 as a CRT showed the 720 x 400 mode
  bool fullscreen = false;
  std::string title = "ZEKO 7000";
  std::filesystem::path screenshot_folder = ".";  // Shift+F12 writes zeko7000-NNNN.png here
  // Closing the window or Ctrl+C. Unset: the window is closed, SDL shut down and the
  // program ends by SIGINT, as Ctrl+C ends the terminal front end.
  std::function<void()> on_close;
};

// Throws std::runtime_error when no window can be opened (no display).
std::unique_ptr<Machine> OpenWindowMachine(const WindowOptions& options, AudioOutput* audio);

// The last screenshot Shift+F12 has written (empty before the first), for the caller of a
// machine made by OpenWindowMachine.
std::filesystem::path LastScreenshot(const Machine& window_machine);
// How many frames the window has drawn so far.
uint64_t FramesShown(const Machine& window_machine);

}  // namespace zeko
