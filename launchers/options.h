// The programs' command lines: one table of the options every program knows, read the
// same way by the launchers, kysmain and the browser's program. Pure: no system calls.
#pragma once

#include <string>
#include <vector>

#include "platform/phosphor.h"

namespace zeko {

// Which program reads the line: a launcher hands what it does not know on to kysmain;
// kysmain and the browser's program refuse it.
enum class ProgramKind { Launcher, Main, Web };

struct ProgramOptions {
  bool mute = false;
  bool help = false;
  bool version = false;
  bool window = false;
  bool aspect = false;                  // 4:3 aspect correction (window, browser)
  bool no_blink = false;                // blinking cells stand still on a bright background
  bool screen_reader = false;           // the terminal: cursor at the typing, a still roulette
  bool mono = false;                    // the browser's program: as the mono launcher
  Phosphor phosphor = Phosphor::Green;  // the monochrome screen's colour
  std::string scores;                   // the high-score file kept between games; empty: none
  std::string questions;                // a person's question file to play; empty: the bank
  std::string check_questions;          // a question file only to check and report on
  int block_fd = -1;                    // -1: no block was handed over
  int lock_fd = -1;                     // kysmain's restart: the game folder's lock, kept
  std::vector<std::string> pass_on;     // options given on to the started program
  std::string error;                    // the first option this program cannot use
};

// Reads --mute, --help (-h), --version, --window, --aspect, --no-blink, --screen-reader,
// --phosphor NAME, --scores FILE, --questions FILE, --check-questions FILE (native),
// --block-fd N, --lock-fd N and (the browser) --mono;
// a value may also follow an "=".
ProgramOptions ParseOptions(int argc, char** argv, ProgramKind kind);

// The one-paragraph usage text of a program.
std::string UsageText(const std::string& program, const std::string& purpose);
std::string VersionText(const std::string& program);

}  // namespace zeko
