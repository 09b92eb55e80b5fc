// What every front end (the terminal, the window, the browser) is opened with and gives back: the
// same options in, the machine out or one line saying why not. The machine gives its
// display back when it is destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio_output.h"
#include "platform/machine.h"
#include "platform/phosphor.h"
#include "shared/result.h"

namespace zeko {

struct FrontEndOptions {
  bool mono = false;      // as the mono launcher's display shows the page
  bool no_blink = false;  // bit 7 is a bright background, never blinking
  // The terminal's own: the hardware cursor stands at the field being typed and the
  // roulette is drawn only once it stops, for screen readers and braille displays.
  bool screen_reader = false;
  AudioOutput* audio = nullptr;  // not owned; nullptr drops every note
  // The window's and the browser's own: 4:3 as a CRT showed it, full screen, the mono
  // screen's phosphor.
  bool aspect = false;
  bool fullscreen = false;
  Phosphor phosphor = Phosphor::Green;
  // The name the player started the game by, which begins every line said to them.
  std::string program = "kysmain";
  // Where the window's Shift+F12 screenshots go; empty: the current folder.
  std::string screenshot_folder;
  // Called once, just after the first frame has gone out: what the first frame must not
  // wait for (finding a sound device) starts then.
  std::function<void()> after_first_frame;
};

using OpenedMachine = Result<std::unique_ptr<Machine>>;
using FrontEndOpener = OpenedMachine (*)(const FrontEndOptions& options);

}  // namespace zeko
