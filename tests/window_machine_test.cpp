// The window machine: its key translation (no display needed), and the real window
// under a virtual X server: what it shows is the headless rendering of the page,
// keys arrive as the game's keys, closing ends the run.
#include "platform/window/window_machine.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/vga/png_file.h"
#include "platform/vga/vga_renderer.h"
#include "platform/window/window_keys.h"
#include "tests/window_display.h"
#include "tests/x11_read_back.h"

namespace zeko {
namespace {

SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

std::vector<std::string> Drain(Keyboard& keys) {
  std::vector<std::string> out;
  while (!keys.Empty()) out.push_back(keys.Take());
  return out;
}

TEST(WindowKeys, TextAndKeysBecomeTheGamesKeys) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* what;
    SDL_Event event;
    SDL_Keymod mods;
    Keys expected;
  };
  const std::string ae{'\x84'}, AE{'\x8E'}, oe{'\x94'}, OE{'\x99'};
  // The game's Caps Lock is on (as at start-up); SDL text carries the player's real
  // Caps Lock (KMOD_CAPS), which is undone so only the game's state counts.
  const Case cases[] = {
      {"a", Text("a"), KMOD_NONE, {"A"}},
      {"Shift+a", Text("A"), KMOD_SHIFT, {"a"}},
      {"ä", Text("ä"), KMOD_NONE, {AE}},
      {"Shift+ö", Text("Ö"), KMOD_SHIFT, {oe}},
      {"real Caps Lock + a", Text("A"), KMOD_CAPS, {"A"}},
      {"real Caps Lock + Shift+ä",
       Text("ä"),
       static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_SHIFT),
       {ae}},
      {"digits and signs", Text("5?"), KMOD_NONE, {"5", "?"}},
      {"no CP437 form", Text("€x"), KMOD_NONE, {"X"}},
      {"Enter", KeyDown(SDLK_RETURN), KMOD_NONE, {"\r"}},
      {"keypad Enter", KeyDown(SDLK_KP_ENTER), KMOD_NONE, {"\r"}},
      {"Backspace", KeyDown(SDLK_BACKSPACE), KMOD_NONE, {"\b"}},
      {"Esc", KeyDown(SDLK_ESCAPE), KMOD_NONE, {"\x1B"}},
      {"Tab", KeyDown(SDLK_TAB), KMOD_NONE, {"\t"}},
      {"F1", KeyDown(SDLK_F1), KMOD_NONE, {ExtendedKey(scan::F1)}},
      {"Shift+F1", KeyDown(SDLK_F1, KMOD_LSHIFT), KMOD_LSHIFT, {ExtendedKey(scan::F1)}},
      {"F10", KeyDown(SDLK_F10), KMOD_NONE, {ExtendedKey(scan::F10)}},
      {"Up", KeyDown(SDLK_UP), KMOD_NONE, {ExtendedKey(scan::Up)}},
      {"Left", KeyDown(SDLK_LEFT), KMOD_NONE, {ExtendedKey(scan::Left)}},
      {"Del", KeyDown(SDLK_DELETE), KMOD_NONE, {ExtendedKey(scan::Del)}},
      {"keypad 8 without NumLock", KeyDown(SDLK_KP_8), KMOD_NONE, {ExtendedKey(scan::Up)}},
      {"keypad 8 with NumLock", KeyDown(SDLK_KP_8, KMOD_NUM), KMOD_NUM, {}},
      {"a letter's key press (its text comes separately)", KeyDown(SDLK_a), KMOD_NONE, {}},
      {"Alt+Enter", KeyDown(SDLK_RETURN, KMOD_LALT), KMOD_LALT, {}},
      {"F11", KeyDown(SDLK_F11), KMOD_NONE, {ExtendedKey(scan::F11)}},
      {"F12", KeyDown(SDLK_F12), KMOD_NONE, {ExtendedKey(scan::F12)}},
      {"Shift+F12 (the screenshot)", KeyDown(SDLK_F12, KMOD_LSHIFT), KMOD_LSHIFT, {}},
      // The PC's extended keys, whose text SDL may still send: Alt+A is 0 30.
      {"Alt+a", KeyDown(SDLK_a, KMOD_LALT), KMOD_LALT, {ExtendedKey(30)}},
      {"Alt+a's text", Text("a"), KMOD_LALT, {}},
      {"right Alt+m", KeyDown(SDLK_m, KMOD_RALT), KMOD_RALT, {ExtendedKey(50)}},
      {"Alt+1", KeyDown(SDLK_1, KMOD_LALT), KMOD_LALT, {ExtendedKey(120)}},
      {"AltGr's character is text",
       Text("@"),
       static_cast<SDL_Keymod>(KMOD_RALT | KMOD_MODE),
       {"@"}},
      {"Shift+Tab", KeyDown(SDLK_TAB, KMOD_LSHIFT), KMOD_LSHIFT, {ExtendedKey(scan::ShiftTab)}},
      // Ctrl+letter as a terminal sends it.
      {"Ctrl+a", KeyDown(SDLK_a, KMOD_LCTRL), KMOD_LCTRL, {"\x01"}},
      {"Ctrl+z", KeyDown(SDLK_z, KMOD_RCTRL), KMOD_RCTRL, {"\x1A"}},
      {"Ctrl+j is Enter", KeyDown(SDLK_j, KMOD_LCTRL), KMOD_LCTRL, {"\r"}},
      {"Ctrl+h is Backspace", KeyDown(SDLK_h, KMOD_LCTRL), KMOD_LCTRL, {"\b"}},
  };
  for (const Case& c : cases) {
    Keyboard keys;
    keys.SetCapsLock(true);
    TranslateKeyEvent(c.event, c.mods, keys);
    EXPECT_EQ(Drain(keys), c.expected) << c.what;
  }
}

TEST(WindowKeys, CapsLockKeyTogglesTheGamesStateAndWindowKeysAreCommands) {
  Keyboard keys;
  keys.SetCapsLock(true);
  EXPECT_EQ(TranslateKeyEvent(KeyDown(SDLK_CAPSLOCK), KMOD_CAPS, keys), WindowCommand::None);
  EXPECT_FALSE(keys.CapsLock());
  // Now the player's lock is on too: a plain letter is small, Shift gives a capital.
  TranslateKeyEvent(Text("A"), KMOD_CAPS, keys);
  TranslateKeyEvent(Text("a"), static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_SHIFT), keys);
  EXPECT_EQ(Drain(keys), (std::vector<std::string>{"a", "A"}));
  TranslateKeyEvent(KeyDown(SDLK_CAPSLOCK), KMOD_NONE, keys);
  EXPECT_TRUE(keys.CapsLock());

  EXPECT_EQ(TranslateKeyEvent(KeyDown(SDLK_c, KMOD_LCTRL), KMOD_LCTRL, keys), WindowCommand::Quit);
  EXPECT_EQ(TranslateKeyEvent(KeyDown(SDLK_RETURN, KMOD_RALT), KMOD_RALT, keys),
            WindowCommand::ToggleFullscreen);
  EXPECT_EQ(TranslateKeyEvent(KeyDown(SDLK_F12, KMOD_RSHIFT), KMOD_RSHIFT, keys),
            WindowCommand::Screenshot);
  EXPECT_EQ(TranslateKeyEvent(KeyDown(SDLK_p, KMOD_LCTRL), KMOD_LCTRL, keys),
            WindowCommand::ToggleSound);
  TranslateKeyEvent(Text("p"), KMOD_LCTRL, keys);  // its text, if any, is no key either
  EXPECT_TRUE(keys.Empty());

  // With the trap on, F1 goes to the trap instead of the queue.
  keys.f1_trap = TrapSwitch::On;
  TranslateKeyEvent(KeyDown(SDLK_F1, KMOD_RSHIFT), KMOD_RSHIFT, keys);
  EXPECT_TRUE(keys.Empty());
  EXPECT_TRUE(keys.f1_pending);
}

struct Closed {};

class WindowMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::VirtualDisplay::Get().Ready()) GTEST_SKIP() << "no X display and no Xvfb to start";
    folder_ =
        std::filesystem::temp_directory_path() / ("zeko-window-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    options_.screenshot_folder = folder_;
    options_.on_close = [] { throw Closed{}; };
    options_.on_screenshot = [this](const std::filesystem::path& path) { last_shot_ = path; };
  }
  void TearDown() override {
    machine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  void Open(AudioOutput* audio = nullptr) {
    OpenedMachine opened = OpenWindowMachine(options_, audio);
    ASSERT_TRUE(opened) << opened.error;
    machine_ = std::move(*opened.value);
  }

  // Lets the machine run its loop for a while, as a waiting game would.
  void Run(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      machine_->PollInput();
      machine_->Idle(machine_->Now() + 0.001);
    }
  }

  void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Run(20);
  }

  std::filesystem::path folder_;
  WindowOptions options_;
  std::unique_ptr<Machine> machine_;
  std::filesystem::path last_shot_;  // the last screenshot the window told of
};

void Put(TextPage& page, int row, int col, uint8_t code, uint8_t attr) {
  page.bytes[static_cast<std::size_t>(CellOffset(row, col))] = code;
  page.bytes[static_cast<std::size_t>(CellOffset(row, col) + 1)] = attr;
}

TEST_F(WindowMachineTest, ShiftF12ScreenshotShowsTheHeadlessRenderingScaledAndCentred) {
  Open();
  TextPage& page = machine_->Page();
  for (int i = 0; i < 2000; ++i) {
    Put(page, 1 + i / 80, 1 + i % 80, static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i % 128));
  }
  ++page.generation;
  Run(100);
  Push(KeyDown(SDLK_F12, KMOD_LSHIFT));
  const auto path = last_shot_;
  ASSERT_FALSE(path.empty());
  const Result<Image> read = ReadPng(path);
  ASSERT_TRUE(read) << read.error;
  const std::optional<Image>& shot = read.value;

  const Image expected = RenderPage(page, true, {});
  const Viewport v = FitPage(shot->width, shot->height, false);
  const int k = v.w / kScreenWidth;
  ASSERT_GE(k, 1) << "the window is smaller than the page: " << shot->width << "x" << shot->height;
  ASSERT_EQ(v.h, kScreenHeight * k);
  int differing = 0;
  for (int y = 0; y < shot->height; ++y) {
    for (int x = 0; x < shot->width; ++x) {
      const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
      const Rgb want = inside ? expected.At((x - v.x) / k, (y - v.y) / k) : Rgb{};
      if (!(shot->At(x, y) == want) && differing++ < 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
      }
    }
  }
  EXPECT_EQ(differing, 0);

  // A second Shift+F12 does not overwrite the first picture.
  Push(KeyDown(SDLK_F12, KMOD_LSHIFT));
  EXPECT_NE(last_shot_, path);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(WindowMachineTest, ScreenshotNeverWritesThroughALinkPlantedUnderTheNextName) {
  // A dangling link where the first screenshot would go: following it would create (or,
  // with a target, overwrite) a file of the planter's choosing.
  const std::filesystem::path target = folder_ / "target";
  std::filesystem::create_symlink(target, folder_ / "zeko7000-0001.png");
  Open();
  Run(50);
  Push(KeyDown(SDLK_F12, KMOD_LSHIFT));
  const auto path = last_shot_;
  EXPECT_EQ(path.filename(), "zeko7000-0002.png");
  EXPECT_TRUE(ReadPng(path));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "zeko7000-0001.png"));
}

TEST_F(WindowMachineTest, BetweenWholeFactorsThePageFillsTheWindowAndShiftF12SaysWhereItWent) {
  Open();
  TextPage& page = machine_->Page();
  for (int i = 0; i < 2000; ++i) {
    Put(page, 1 + i / 80, 1 + i % 80, ' ', static_cast<uint8_t>((i % 8) << 4));
  }
  ++page.generation;
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 1000 && window == nullptr; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1280, 720);  // 1.78 times the page: no whole factor fits well
  Run(300);
  Push(KeyDown(SDLK_F12, KMOD_LSHIFT));
  const auto path = last_shot_;
  const std::optional<Image> shot = ReadPng(path).value;
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1280);
  ASSERT_EQ(shot->height, 720);
  const Viewport v = FitPage(1280, 720, false);
  EXPECT_FALSE(v.whole);
  EXPECT_EQ(v.w, 1280);
  EXPECT_EQ(shot->At(640, v.y - 1), Rgb{});  // the band above is black
  int differing = 0;
  for (int i = 0; i < 2000; ++i) {
    const int x = v.x + static_cast<int>((i % 80 + 0.5) * v.w / 80);
    const int y = v.y + static_cast<int>((i / 80 + 0.5) * v.h / 25);
    if (!(shot->At(x, y) == VgaPalette()[static_cast<std::size_t>(i % 8)])) ++differing;
  }
  EXPECT_EQ(differing, 0) << "cells whose middle is not their colour";

  // The title bar says where the picture went, for a few seconds.
  EXPECT_NE(std::string(SDL_GetWindowTitle(window)).find(path.string()), std::string::npos)
      << SDL_GetWindowTitle(window);
  Run(4200);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "ZEKO 7000");
}

TEST_F(WindowMachineTest, KeysTypedInTheWindowReachTheGame) {
  Open();
  machine_->Keys().SetCapsLock(true);
  SDL_SetModState(KMOD_NONE);
  Push(Text("kä"));
  Push(KeyDown(SDLK_RIGHT));
  Push(KeyDown(SDLK_F1, KMOD_LSHIFT));
  Push(KeyDown(SDLK_RETURN));
  EXPECT_EQ(Drain(machine_->Keys()),
            (std::vector<std::string>{"K", "\x8E", ExtendedKey(scan::Right), ExtendedKey(scan::F1),
                                      "\r"}));
}

TEST_F(WindowMachineTest, ClosingTheWindowOrCtrlCEndsTheRun) {
  Open();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_THROW(Run(50), Closed);
  SDL_Event ctrl_c = KeyDown(SDLK_c, KMOD_LCTRL);
  SDL_PushEvent(&ctrl_c);
  EXPECT_THROW(Run(50), Closed);
}

struct RecordingAudio : AudioOutput {
  std::vector<Tone> played;
  int silenced = 0;
  void Play(const Tone& tone) override { played.push_back(tone); }
  void Silence() override { ++silenced; }
};

TEST_F(WindowMachineTest, NotesGoToTheSoundOutputOnItsClock) {
  RecordingAudio audio;
  Open(&audio);
  // Tone::start is compared with the sound output's clock: steady_clock since its epoch.
  const double steady =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(machine_->Now(), steady, 0.5);
  machine_->Sound({machine_->Now() + 0.1, 440, 0.2, 0.25});
  machine_->Silence();
  ASSERT_EQ(audio.played.size(), 1u);
  EXPECT_EQ(audio.played[0].frequency, 440);
  EXPECT_EQ(audio.silenced, 1);
}

TEST_F(WindowMachineTest, DirectWritesAreSeenAsTheyHappenAndAStillPageIsNotRedrawn) {
  Open();
  Run(100);
  // A box's worth of direct writes: paced like slow video memory, so frames show the
  // page while it is being written, at most one each 1/60 s.
  const uint64_t before = machine_->FramesDrawn();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) {
    machine_->Page().bytes[static_cast<std::size_t>(2 * i)] = 0xDB;
    ++machine_->Page().generation;
    machine_->DirectWrite();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint64_t during = machine_->FramesDrawn() - before;
  EXPECT_GE(seconds, 1000 * kDirectWriteSeconds * 0.9);
  EXPECT_GE(during, 5u) << "the writes were not seen while they happened";
  EXPECT_LE(during, static_cast<uint64_t>(seconds * 60) + 2) << "more than 60 frames a second";

  // A still page: a waiting game redraws only when the blink phase turns.
  Run(50);
  const uint64_t still = machine_->FramesDrawn();
  Run(300);
  EXPECT_LE(machine_->FramesDrawn() - still, 2u);
}

TEST_F(WindowMachineTest, AChangedCellIsDrawnOnTheWindowAsTheWholePageWouldBe) {
  Open();
  TextPage& page = machine_->Page();
  Put(page, 7, 46, '2', 0x4E);  // the roulette's digit: yellow on red
  ++page.generation;
  Run(100);
  const uint64_t before = machine_->FramesDrawn();
  Put(page, 7, 46, '9', 0x4E);
  ++page.generation;
  Run(100);
  EXPECT_EQ(machine_->FramesDrawn(), before + 1);  // one frame, for one cell

  // What the window shows there, against the page rendered whole and scaled as shown:
  // on X11 as the server has it (the cells are sent without SDL's update), else the
  // window's surface.
  SDL_Window* window = nullptr;  // the newest window: the tests before opened others
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) window = w;
  }
  ASSERT_NE(window, nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr);
  const Viewport v = FitPage(surface->w, surface->h, false);
  ASSERT_TRUE(v.whole);
  const int k = v.w / kScreenWidth;
  const Image expected = RenderPage(page, true, options_.render);
  const int left = v.x + 45 * kCellWidth * k, top = v.y + 6 * kCellHeight * k;
  Image shown;
#ifdef ZEKO_TEST_X11
  const std::optional<Image> server =
      test::ReadBackFromX11(window, left, top, kCellWidth * k, kCellHeight * k);
  ASSERT_TRUE(server.has_value());
  shown = *server;
#else
  shown = {kCellWidth * k, kCellHeight * k, {}};
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr);
  for (int y = 0; y < shown.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) +
                      static_cast<std::ptrdiff_t>(top + y) * rgb->pitch + left * 3;
    shown.rgb.insert(shown.rgb.end(), row, row + shown.width * 3);
  }
  SDL_FreeSurface(rgb);
#endif
  int differing = 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (!(shown.At(x * k, y * k) == expected.At(45 * kCellWidth + x, 6 * kCellHeight + y))) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zeko
