#include "platform/window/window_machine.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/real_clock.h"
#include "platform/sound_switch.h"
#include "platform/messages/translation.h"
#include "platform/vga/png_file.h"
#include "platform/window/window_keys.h"
#include "platform/window/x11_direct_put.h"

namespace zeko {
namespace {

constexpr double kToldSeconds = 4.0;
// Direct writes are slept off in chunks of this much accumulated cost.
// Events are fetched at most this often: PollInput is called at every step.
constexpr double kPumpSeconds = 0.004;
// A wait with nothing to wake it still looks round this often.
constexpr double kLongestSleepSeconds = 1.0;

class WindowMachine : public Machine {
 public:
  WindowMachine(const WindowOptions& options, AudioOutput* audio)
      : options_(options),
        audio_(audio),
        sound_(audio),
        pixels_(static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("cannot open a window (") + SDL_GetError() +
                               "): play in the terminal instead, without --window");
    }
    // With no display SDL falls back to drivers that show nothing; the game would play
    // on unseen. They count only when asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (asked == nullptr || *asked == '\0') &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error(
          "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set): play "
          "in the terminal instead, without --window");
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
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      SDL_RendererInfo info{};
      software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr &&
                  std::strcmp(info.name, "software") == 0;
      if (software_) x11_put_ = X11DirectPut::For(window_);
      // 32-bit pixels, as the window's own: copying three-byte pixels to the window
      // went through SDL's slow per-pixel converter on every frame.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kScreenWidth, kScreenHeight);
    }
    if (!texture_) {
      const std::string why = SDL_GetError();
      Close();
      throw std::runtime_error("cannot open a window: " + why);
    }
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
    if (shown_cells_.Blinks(options_.render)) {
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
    const bool arrived =
        SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(rest * 1000))) == 1;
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

  uint64_t FramesDrawn() const override { return frames_; }

 private:
  void Close() {
    x11_put_.reset();  // before the window and the display it draws on
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = nullptr;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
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
        shown_cells_ = {};  // the texture's pixels may be gone: render every cell anew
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
      SDL_SetWindowTitle(window_, options_.title.c_str());
      title_until_ = 0;
    }
    last_slot_ = now;
    const bool blink = BlinkShown(now);
    if (!dirty_ && page_.generation == shown_generation_ &&
        (!shown_cells_.Blinks(options_.render) || blink == shown_cells_.blink_shown)) {
      return;
    }
    last_frame_ = now;
    Present(false);
  }

  void Present(bool screenshot) {
    const bool blink = BlinkShown(Now());
    // Only the cells that look different are drawn and sent to the texture: the
    // spinning roulette is one digit a frame, not the whole page.
    const PixelRect changed =
        RenderChanges(page_, blink, options_.render, shown_cells_, pixels_.data());
    shown_generation_ = page_.generation;
    const bool repaint = dirty_;
    dirty_ = false;
    if (changed.Empty() && !repaint && !screenshot) return;  // nothing looks different
    if (!changed.Empty()) Upload(changed);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!repaint && !screenshot && DrawStraight(changed, w, h)) {
      CountFrame();
      return;
    }
    const Viewport v = FitPage(w, h, options_.aspect);
    const SDL_Rect dest{v.x, v.y, v.w, v.h};
    SDL_Texture* source = v.whole ? texture_ : Prescale(v);
    // The black borders around a page that does not fill the window; a page that
    // does covers every pixel itself.
    if (v.x != 0 || v.y != 0 || v.w != w || v.h != h) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, source, nullptr, &dest);
    if (screenshot) SaveScreenshot(w, h);
    SDL_RenderPresent(renderer_);
    CountFrame();
  }

  void CountFrame() {
    if (++frames_ == 1 && options_.after_first_frame) options_.after_first_frame();
  }

  void SaveScreenshot(int w, int h) {
    Image shot{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot.rgb.data(), w * 3) !=
        0) {
      return;
    }
    std::filesystem::path path;
    for (int n = 1; n < 10000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "zeko7000-%04d.png", n);
      path = options_.screenshot_folder / name;
      // A name taken by anything, a dangling link included, is passed over.
      std::error_code ec;
      if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) break;
    }
    const bool saved = WritePng(path, shot);
    if (saved && options_.on_screenshot) options_.on_screenshot(path);
    // The player is told in the title bar for a few seconds: the game's screen is not ours.
    std::error_code ec;
    const std::string where = std::filesystem::absolute(path, ec).string();
    const std::string told = saved ? Tr("saved {1}", {where}) : Tr("could not save {1}", {where});
    SDL_SetWindowTitle(window_, (options_.title + " - " + told).c_str());
    title_until_ = Now() + kToldSeconds;
  }

  // A few changed cells drawn straight onto the window's own surface and only their
  // rectangle sent to the display, instead of the renderer copying and sending the
  // whole page each frame (the spinning roulette is one digit). Only for SDL's software
  // renderer at a whole scale, whose picture is that surface; false: not done.
  bool DrawStraight(const PixelRect& changed, int w, int h) {
    if (!software_ || options_.aspect) return false;
    const Viewport v = FitPage(w, h, false);
    const int k = v.w / kScreenWidth;
    if (!v.whole || k < 1 || v.h != kScreenHeight * k) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888 ||
        surface->w != w || surface->h != h) {
      return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < changed.h; ++y) {
      const uint32_t* from = upload_.data() + static_cast<std::size_t>(y) * changed.w;
      for (int dy = 0; dy < k; ++dy) {
        auto* to = reinterpret_cast<uint32_t*>(
                       base + static_cast<std::ptrdiff_t>(v.y + (changed.y + y) * k + dy) *
                                  surface->pitch) +
                   v.x + changed.x * k;
        for (int x = 0; x < changed.w; ++x) {
          for (int dx = 0; dx < k; ++dx) *to++ = from[x];
        }
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const SDL_Rect sent{v.x + changed.x * k, v.y + changed.y * k, changed.w * k, changed.h * k};
    if (x11_put_ && x11_put_->Put(*surface, sent)) return true;
    return SDL_UpdateWindowSurfaceRects(window_, &sent, 1) == 0;
  }

  // The changed pixels to the texture, as 0x00RRGGBB.
  void Upload(const PixelRect& changed) {
    upload_.resize(static_cast<std::size_t>(changed.w) * static_cast<std::size_t>(changed.h));
    uint32_t* to = upload_.data();
    for (int y = changed.y; y < changed.y + changed.h; ++y) {
      const uint8_t* from =
          pixels_.data() +
          (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(changed.x)) * 3;
      for (int x = 0; x < changed.w; ++x, from += 3) {
        *to++ = uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
      }
    }
    const SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
    SDL_UpdateTexture(texture_, &rect, upload_.data(), changed.w * 4);
  }

  // Between whole factors the page is first enlarged pixel for pixel by the next whole
  // factor (at most 4), and only that is smoothed down to the screen: the picture fills
  // the screen, and its edges stay sharp. Without a render target, plain smoothing.
  SDL_Texture* Prescale(const Viewport& v) {
    const int factor =
        std::clamp(static_cast<int>(std::ceil(static_cast<double>(v.w) / kScreenWidth)), 1, 4);
    if (!prescaled_ || prescale_ != factor) {
      if (prescaled_) SDL_DestroyTexture(prescaled_);
      prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     kScreenWidth * factor, kScreenHeight * factor);
      prescale_ = factor;
      if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    }
    if (!prescaled_ || SDL_SetRenderTarget(renderer_, prescaled_) != 0) return texture_;
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    return prescaled_;
  }

  WindowOptions options_;
  AudioOutput* audio_;
  SoundSwitch sound_;  // Ctrl+P
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // the page enlarged by prescale_, for smoothing
  int prescale_ = 0;
  double title_until_ = 0;  // the title tells where a screenshot went until then
  std::vector<uint8_t> pixels_;
  std::vector<uint32_t> upload_;  // the changed rectangle on its way to the texture
  bool software_ = false;         // SDL's software renderer: its picture is the window surface
  std::unique_ptr<X11DirectPut> x11_put_;  // on X11: changed cells sent without a round trip
  RenderedCells shown_cells_{};            // what pixels_ and the texture show, cell by cell
  uint64_t shown_generation_ = ~uint64_t{0};
  bool input_arrived_ = false;  // a key came since the last wait
  bool dirty_ = true;
  double last_frame_ = -1;
  double last_slot_ = -1;  // when a frame was last due, drawn or not
  double last_pump_ = -1;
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
  window.render.mono = options.mono;
  window.render.no_blink = options.no_blink;
  window.render.phosphor = ParsePhosphor(options.phosphor).value_or(Phosphor::Green);
  window.aspect = options.aspect;
  window.fullscreen = options.fullscreen;
  window.after_first_frame = options.after_first_frame;
  return OpenWindowMachine(window, options.audio);
}

}  // namespace zeko
