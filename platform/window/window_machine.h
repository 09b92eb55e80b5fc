// The game in its own window: the page drawn as a VGA text screen, filling the window
// with its shape kept (crisp at whole factors), with the keyboard read through SDL2.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio_output.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/vga/vga_renderer.h"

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
  // Told of each screenshot Shift+F12 has written.
  std::function<void(const std::filesystem::path&)> on_screenshot;
  // The name that begins the lines said on stderr.
  std::string program = "kysmain";
  // Called once, just after the first frame is presented.
  std::function<void()> after_first_frame;
};

// The window with all its settings, or one line saying why none can be opened (no
// display). Closing the machine closes the window.
OpenedMachine OpenWindowMachine(const WindowOptions& options, AudioOutput* audio);
// The window as a front end, opened as every front end is.
OpenedMachine OpenWindow(const FrontEndOptions& options);

}  // namespace zeko
