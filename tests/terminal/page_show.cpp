// Test program: shows the fixture page on the terminal machine and echoes typed
// keys into the bottom row, byte by byte, until F10.
//   page_show [--mono] [--no-blink] [--caps] [--curtain REPORT_FILE] [--first-frame FILE]
//             [--stop-blinking REPORT_FILE] [--late]
// --curtain first opens a 1000-write "box" by direct writes and records how long it
// took and in how many frames. --stop-blinking shows the page for a second, then takes
// the blink bit off every cell and records how many times the waits of the next three
// seconds ended. --first-frame appends the frames drawn so far to FILE
// each time the machine says its first frame has gone out. --late shows a blank page
// first and the fixture page a moment later, so that every cell of it is drawn as a
// changed cell rather than in the first, whole frame.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/terminal/terminal_machine.h"
#include "tests/terminal/fixture_page.h"

using namespace zeko;

int main(int argc, char** argv) {
  TerminalOptions options;
  bool caps = false;
  bool late = false;
  const char* curtain_report = nullptr;
  const char* still_report = nullptr;
  std::string first_frame_file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--mono") == 0) options.mono = true;
    if (std::strcmp(argv[i], "--no-blink") == 0) options.no_blink = true;
    if (std::strcmp(argv[i], "--caps") == 0) caps = true;
    if (std::strcmp(argv[i], "--late") == 0) late = true;
    if (std::strcmp(argv[i], "--curtain") == 0 && i + 1 < argc) curtain_report = argv[++i];
    if (std::strcmp(argv[i], "--stop-blinking") == 0 && i + 1 < argc) still_report = argv[++i];
    if (std::strcmp(argv[i], "--first-frame") == 0 && i + 1 < argc) first_frame_file = argv[++i];
  }
  const TerminalMachine* shown = nullptr;
  if (!first_frame_file.empty()) {
    options.after_first_frame = [first_frame_file, &shown] {
      if (FILE* out = std::fopen(first_frame_file.c_str(), "a")) {
        std::fprintf(out, "%llu\n",
                     static_cast<unsigned long long>(shown ? shown->FramesDrawn() : 0));
        std::fclose(out);
      }
    };
  }
  auto opened = TerminalMachine::Open(options);
  if (!opened) {
    std::fprintf(stderr, "page_show: %s\n", opened.error.c_str());
    return 1;
  }
  std::unique_ptr<TerminalMachine>& machine = *opened.value;
  shown = machine.get();
  TextPage& page = machine->Page();
  if (late) {
    machine->Flush();
    const double blank_until = machine->Now() + 0.2;
    while (machine->Now() < blank_until) machine->Idle(blank_until);
  }
  test::FillFixturePage(page);
  ++page.generation;
  machine->Keys().SetCapsLock(caps);

  if (curtain_report != nullptr) {
    page.bytes.fill(0);
    const double start = machine->Now();
    const uint64_t frames = machine->FramesDrawn();
    for (int cell = 0; cell < 1000; ++cell) {
      page.bytes[2 * cell] = 0xDB;
      page.bytes[2 * cell + 1] = 0x1F;
      ++page.generation;
      machine->DirectWrite();
    }
    machine->Flush();
    const double seconds = machine->Now() - start;
    if (FILE* out = std::fopen(curtain_report, "w")) {
      std::fprintf(out, "%.4f %llu\n", seconds,
                   static_cast<unsigned long long>(machine->FramesDrawn() - frames));
      std::fclose(out);
    }
  }

  if (still_report != nullptr) {
    const double shown_until = machine->Now() + 1.0;
    while (machine->Now() < shown_until) machine->Idle(shown_until);
    for (int at = 1; at < kVisibleBytes; at += 2) page.bytes[at] &= 0x7F;
    ++page.generation;
    machine->Flush();
    const double end = machine->Now() + 3.0;
    int waits = 0;
    while (machine->Now() < end) {
      machine->PollInput();
      machine->Idle(kNoDeadline);
      ++waits;
    }
    if (FILE* out = std::fopen(still_report, "w")) {
      std::fprintf(out, "%d\n", waits);
      std::fclose(out);
    }
  }

  int column = 1;
  for (;;) {
    machine->PollInput();
    const std::string key = machine->Keys().Take();
    if (key.empty()) {
      machine->Idle(kNoDeadline);
      continue;
    }
    if (key == ExtendedKey(scan::F10)) break;
    for (char c : key) {
      if (column > kColumns) break;
      const int at = CellOffset(test::kEchoRow, column++);
      page.bytes[at] = static_cast<uint8_t>(c);
      page.bytes[at + 1] = 0x07;
    }
    ++page.generation;
  }
  machine->Close();
  return 0;
}
