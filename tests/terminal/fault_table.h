// What the fault-table tests share: scratch game folders, the fixture pictures, the
// program run as an ordinary user, and the check that the terminal was given back.
#pragma once

#include <termios.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/terminal/pty_terminal.h"

namespace zeko::test {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
inline const Env kUtf8 = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
inline const char* const kPictures[] = {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"};

// A fresh scratch folder of this test process (removed when the tests are done).
fs::path Scratch(const std::string& name);
// The fixture page as a screen image file.
std::vector<uint8_t> FixtureFile();
void Write(const fs::path& path, const std::vector<uint8_t>& bytes);
// A game folder whose four pictures are the fixture page.
fs::path GameFolder(const std::string& name);
std::vector<std::string> Lines(const fs::path& path);

bool SameTermios(const termios& a, const termios& b);
// The terminal as the program found it: settings, main screen, cursor, keypad.
void ExpectTerminalGivenBack(PtyTerminal& t);
bool TitleShown(PtyTerminal& t);
bool MenuShown(PtyTerminal& t);
// Runs `argv` (kysmain, or a shell that ends in it) in `folder`, leaves the title with a
// key, which saves the game background, and expects the program to end there with
// status 1 and the terminal given back. Returns what it wrote to stderr, line by line.
std::vector<std::string> FailAtTheFirstSave(const std::vector<std::string>& argv,
                                            const fs::path& folder);

// kysmain as an ordinary user, so that file permissions count (the tests run as root in
// CI). The user may not reach the build folder, so it runs a copy from a scratch folder.
std::vector<std::string> Unprivileged(std::vector<std::string> argv);

}  // namespace zeko::test
