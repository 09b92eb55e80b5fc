#include "platform/window/window_machine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/messages/translation.h"
#include "platform/real_clock.h"
#include "platform/sound_switch.h"
#include "platform/vga/png_file.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_picture.h"
#include "platform/window/x11_wait.h"

namespace zeko {
namespace {

constexpr double kToldSeconds = 4.0;
// Direct writes are slept off in chunks of this much accumulated cost.
// Events are fetched at most this often: PollInput is called at every step.
constexpr double kPumpSeconds = 0.004;
// How often SDL's own wait runs where the X connection is waited on directly.
constexpr double kSdlWaitSeconds = 1.0;
// A wait with nothing to wake it still looks round this often.
constexpr double kLongestSleepSeconds = 1.0;

bool HasValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

std::string NoDisplay() {
  return Tr(
      "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set): play "
      "in the terminal instead, without --window");
}

class WindowMachine : public Machine {
 public:
  WindowMachine(const WindowOptions& options, AudioOutput* audio)
      : options_(options), audio_(audio), sound_(audio) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool chosen = asked != nullptr && *asked != '\0';
    if (!chosen) {
      // Without a Wayland display SDL still tries Wayland first, and the Wayland
      // library tells the player's terminal its runtime folder is missing; go
      // straight to X, or say plainly there is no display at all.
      if (!HasValue("WAYLAND_DISPLAY")) {
        if (!HasValue("DISPLAY")) throw std::runtime_error(NoDisplay());
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      }
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(
          Tr("cannot open a window ({1}): play in the terminal instead, without --window",
             {SDL_GetError()}));
    }
    // With no display SDL falls back to drivers that show nothing; the game would play
    // on unseen. They count only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && !chosen &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error(NoDisplay());
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 720 x 400 picture needs no GPU; SDL's own software renderer keeps the program
    // small (an OpenGL renderer on a machine without a GPU loads a whole software
    // rasteriser, some 85 MB). SDL_RENDER_DRIVER in the environment still chooses.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    int scale = 2;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      scale =
          std::clamp(std::min(usable.w / kScreenWidth,
                              (usable.h - 40) / (options.aspect ? kAspectHeight : kScreenHeight)),
                     1, 2);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                               (options.aspect ? kAspectHeight : kScreenHeight) * scale, flags);
    if (window_ == nullptr) {
      const std::string why = SDL_GetError();
      Close();
      throw std::runtime_error(Tr("cannot open a window: {1}", {why}));
    }
    try {
      picture_ = std::make_unique<WindowPicture>(window_);
    } catch (...) {
      Close();
      throw;
    }
    x11_wait_ = X11Wait::For(window_);
    SDL_SetWindowMinimumSize(window_, 320, 200);
    SDL_StartTextInput();
    Present(false);
  }

  ~WindowMachine() override { Close(); }

  double Now() override { return SteadySeconds(); }
  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }

  void PollInput() override {
    const double now = Now();
    if (now - last_pump_ >= kPumpSeconds) {
      last_pump_ = now;
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);
    }
    MaybeFrame(now);
  }

  // Sleeps in SDL's event wait until the wake-up, an event or the next frame the page
  // needs (a change held back by the frame pacing, the next blink phase).
  void Idle(double until) override {
    double now = Now();
    if (input_arrived_) {
      // A key read since the last wait has had its echo drawn by now: shown at once.
      input_arrived_ = false;
      if (dirty_ || page_.generation != shown_generation_) {
        last_frame_ = now;
        Present(false);
      }
    } else {
      MaybeFrame(now);
    }
    double wake = until;
    if (dirty_ || page_.generation != shown_generation_) {
      wake = std::min(wake, last_frame_ + kFrameSeconds);
    }
    if (picture_->Shown().Blinks(options_.render)) {
      wake = std::min(wake, (std::floor(now / kBlinkHalfSeconds) + 1) * kBlinkHalfSeconds);
    }
    if (title_until_ > 0) wake = std::min(wake, title_until_);
    now = Now();
    if (wake <= now) return;
    const double rest = std::min(wake - now, kLongestSleepSeconds);
    if (rest < 0.002) {
      // SDL waits in whole milliseconds: a short wait is slept exactly instead.
      std::this_thread::sleep_for(std::chrono::duration<double>(rest));
      return;
    }
    SDL_Event event;
    const int milliseconds = static_cast<int>(std::ceil(rest * 1000));
    // On X11 the wait is on the connection, and SDL looks at its events only when
    // something came; SDL's own wait still runs once a second (it keeps the screen
    // saver off while the game shows, and takes the signals it turns into events).
    if (x11_wait_ && now - last_sdl_wait_ < kSdlWaitSeconds &&
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) {
      const bool came = x11_wait_->Wait(milliseconds);
      last_pump_ = Now();
      if (came) {
        while (SDL_PollEvent(&event)) Handle(event);
      }
      return;
    }
    last_sdl_wait_ = now;
    const bool arrived = SDL_WaitEventTimeout(&event, milliseconds) == 1;
    // A wait that saw no event counts as a look at the events: the next PollInput need
    // not ask the display again (each look is a score of system calls).
    last_pump_ = Now();
    if (arrived) {
      Handle(event);
      while (SDL_PollEvent(&event)) Handle(event);
    }
  }

  double NextFrameTime() override {
    // From the last slot looked at, drawn or not (a roulette that drew the same digit).
    return std::max(std::max(last_frame_, last_slot_) + kFrameSeconds, Now());
  }

  void DirectWrite() override {
    const double now = Now();
    if (!pacer_.Charge(now)) return;
    MaybeFrame(now);
    const double rest = pacer_.SleepLeft(Now());
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
  }

  void Sound(const Tone& tone) override { sound_.Play(tone); }
  void Silence() override { sound_.Silence(); }
  // The title keeps the line (the last one told) for as long as the window is open.
  void Tell(const std::string& line) override {
    std::fprintf(stderr, "%s: %s\n", options_.program.c_str(), line.c_str());
    told_ = line;
    title_until_ = 0;
    SDL_SetWindowTitle(window_, Title().c_str());
  }
  std::string Title() const { return told_.empty() ? options_.title : options_.title + " - " + told_; }

  uint64_t FramesDrawn() const override { return frames_; }

 private:
  void Close() {
    x11_wait_.reset();
    picture_.reset();  // before the window it draws on
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndProgram();
        return;
      case SDL_WINDOWEVENT:
        dirty_ = true;  // resized, exposed, restored: draw again at the next frame
        return;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        picture_->Forget();
        dirty_ = true;
        return;
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT:
        input_arrived_ = true;
        break;
      default:
        return;
    }
    const SDL_Keymod mods = event.type == SDL_KEYDOWN
                                ? static_cast<SDL_Keymod>(event.key.keysym.mod)
                                : SDL_GetModState();
    switch (TranslateKeyEvent(event, mods, Keys())) {
      case WindowCommand::Quit:
        EndProgram();
        break;
      case WindowCommand::ToggleFullscreen: {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dirty_ = true;
        break;
      }
      case WindowCommand::Screenshot:
        Present(true);
        break;
      case WindowCommand::ToggleSound:
        sound_.Toggle();
        break;
      case WindowCommand::None:
        break;
    }
  }

  void EndProgram() {
    if (options_.on_close) {
      options_.on_close();
      return;
    }
    // As Ctrl+C ends the terminal front end: the display is given back, then the
    // program ends by SIGINT so that its parent sees an interrupted program.
    if (audio_) audio_->Silence();
    Close();
    SDL_Quit();
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::_Exit(128 + SIGINT);
  }

  // Draws a frame when one is due and something would look different: the page
  // changed, the blink phase turned or the window needs repainting.
  void MaybeFrame(double now) {
    if (now - last_frame_ < kFrameSeconds) return;
    if (title_until_ > 0 && now >= title_until_) {
      SDL_SetWindowTitle(window_, Title().c_str());
      title_until_ = 0;
    }
    last_slot_ = now;
    const bool blink = BlinkShown(now);
    if (!dirty_ && page_.generation == shown_generation_ &&
        (!picture_->Shown().Blinks(options_.render) || blink == picture_->Shown().blink_shown)) {
      return;
    }
    last_frame_ = now;
    Present(false);
  }

  void Present(bool screenshot) {
    const bool repaint = dirty_;
    dirty_ = false;
    shown_generation_ = page_.generation;
    Image shot;
    if (!picture_->Show(page_, BlinkShown(Now()), options_.render, options_.aspect, repaint,
                        screenshot ? &shot : nullptr)) {
      return;
    }
    if (screenshot) SaveScreenshot(shot);
    CountFrame();
  }

  void CountFrame() {
    if (++frames_ == 1 && options_.after_first_frame) options_.after_first_frame();
  }

  void SaveScreenshot(const Image& shot) {
    if (shot.rgb.empty()) return;
    std::filesystem::path path;
    for (int n = 1; n < 10000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "zeko7000-%04d.png", n);
      path = options_.screenshot_folder / name;
      // A name taken by anything, a dangling link included, is passed over.
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) break;
    }
    const Status saved = WritePng(path, shot);
    if (saved && options_.on_screenshot) options_.on_screenshot(path);
    // The title bar has room for where, not why: the reason goes to the error stream.
    if (!saved) std::fprintf(stderr, "screenshot: %s\n", saved.error.c_str());
    // The player is told in the title bar for a few seconds: the game's screen is not ours.
    std::error_code ec;
    const std::string where = std::filesystem::absolute(path, ec).string();
    const std::string told = saved ? Tr("saved {1}", {where}) : Tr("could not save {1}", {where});
    SDL_SetWindowTitle(window_, (options_.title + " - " + told).c_str());
    title_until_ = Now() + kToldSeconds;
  }

  WindowOptions options_;
  AudioOutput* audio_;
  SoundSwitch sound_;  // Ctrl+P
  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowPicture> picture_;
  double title_until_ = 0;  // the title tells where a screenshot went until then
  std::string told_;        // the last line told, kept in the title
  uint64_t shown_generation_ = ~uint64_t{0};
  bool input_arrived_ = false;  // a key came since the last wait
  bool dirty_ = true;
  double last_frame_ = -1;
  double last_slot_ = -1;  // when a frame was last due, drawn or not
  double last_pump_ = -1;
  std::unique_ptr<X11Wait> x11_wait_;  // null: SDL's own wait
  double last_sdl_wait_ = -1;
  WritePacer pacer_;
  uint64_t frames_ = 0;
};

}  // namespace

OpenedMachine OpenWindowMachine(const WindowOptions& options, AudioOutput* audio) {
  try {
    return {std::make_unique<WindowMachine>(options, audio), ""};
  } catch (const std::runtime_error& e) {
    return OpenedMachine::Failed(e.what());
  }
}

OpenedMachine OpenWindow(const FrontEndOptions& options) {
  WindowOptions window;
  window.render = RenderOptionsFor(options);
  window.aspect = options.aspect;
  window.fullscreen = options.fullscreen;
  window.after_first_frame = options.after_first_frame;
  window.program = options.program;
  if (!options.screenshot_folder.empty()) window.screenshot_folder = options.screenshot_folder;
  return OpenWindowMachine(window, options.audio);
}

}  // namespace zeko
