#include "platform/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/real_clock.h"
#include "platform/tone_scheduler.h"
#include "platform/web/picture_scaler.h"
#include "platform/web/web_keys.h"

namespace zeko {
namespace {

// Key events are fetched at most this often: PollInput is called at every step.
constexpr double kPumpSeconds = 0.004;
constexpr int kMaxAudioSamples = 16384;
// A wait with nothing to wake it still looks round this often.
constexpr double kLongestSleepSeconds = 1.0;

// The bodies below are JavaScript.
// clang-format off
// The page's queue of key events (filled by web/zeko.js). Writes the next key's name
// into `key` and returns its flags (1 Shift, 2 Ctrl, 4 repeat), or -1 when empty.
EM_JS(int, zeko_next_key, (char* key, int size), {
  const queue = Module.zekoKeys;
  if (!queue || queue.length === 0) return -1;
  const e = queue.shift();
  stringToUTF8(e.key, key, size);
  return (e.shift ? 1 : 0) | (e.control ? 2 : 0) | (e.repeat ? 4 : 0);
});

// Keys in the page's queue not read yet.
EM_JS(int, zeko_keys_waiting, (), {
  return Module.zekoKeys ? Module.zekoKeys.length : 0;
});

// Gives the tab back until `ms` have passed or the page wakes the game (a key, a
// resize: Module.zekoWake).
EM_ASYNC_JS(void, zeko_wait, (double ms), {
  await new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      Module.zekoWake = null;
      resolve();
    };
    const timer = setTimeout(done, ms);
    Module.zekoWake = done;
  });
  Module.zekoWakeUps++;
});

// Puts the RGBA picture, scaled to the size shown, on the page's canvases; only the
// rectangle x, y, w, h of it has changed since the last one.
EM_JS(void, zeko_show_frame, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  Module.zekoShowFrame(rgba, width, height, x, y, w, h);
});

// The size the page shows the picture at, in device pixels, packed as width * 65536 +
// height, when it has changed since it was last taken; else -1.
EM_JS(int, zeko_take_view, (), {
  const v = Module.zekoViewWanted;
  if (!v) return -1;
  Module.zekoViewWanted = null;
  return v.w * 65536 + v.h;
});

// Where the unscaled 720 x 400 RGBA picture is kept, for tests.
EM_JS(void, zeko_source_at, (const uint8_t* rgba), {
  Module.zekoSourceAt = rgba;
});

// Whether the tab is hidden (another tab in front, a minimised window): nothing drawn
// there is seen, so the game neither draws nor keeps the frame pace. The page wakes the
// game when the tab is shown again.
EM_JS(int, zeko_page_hidden, (), {
  return document.hidden ? 1 : 0;
});

// A note is coming: the page wakes its sound output if it rests.
EM_JS(void, zeko_audio_wake, (), {
  if (Module.zekoAudioWake) Module.zekoAudioWake();
});
// clang-format on

void Sleep(double seconds) {
  emscripten_sleep(static_cast<unsigned>(std::max(1.0, std::round(seconds * 1000))));
}

}  // namespace

struct WebMachine::Parts {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 3);
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 4, 255);
  RenderedCells shown_cells{};  // what rgb and rgba show, cell by cell
  PictureScaler scaler;         // rgb at the size the page shows it
  uint64_t shown_generation = ~uint64_t{0};
  double last_frame = -1;
  double last_slot = -1;  // when a frame was last due, drawn or not
  double last_pump = -1;
  bool input_arrived = false;  // a key came since the last wait
  WritePacer pacer;
  std::unique_ptr<ToneScheduler> audio;  // from the page's first audio callback on
  std::vector<float> samples;
};

WebMachine::WebMachine(const WebOptions& options)
    : options_(options), parts_(std::make_unique<Parts>()) {
  zeko_source_at(parts_->rgba.data());
  parts_->scaler.Resize(kScreenWidth, kScreenHeight);
  TakeView();
  Present(Now());
}

WebMachine::~WebMachine() = default;

double WebMachine::Now() { return SteadySeconds(); }
double WebMachine::SecondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void WebMachine::PollInput() {
  const double now = Now();
  if (now - parts_->last_pump >= kPumpSeconds) PumpKeys(now);
  TakeView();
  MaybeFrame(now);
}

// A new size from the page: the whole picture scaled to it and shown at once.
void WebMachine::TakeView() {
  const int view = zeko_take_view();
  if (view < 0) return;
  Parts& p = *parts_;
  p.scaler.Resize(view / 65536, view % 65536);
  const PixelRect all = p.scaler.Scale(p.rgb.data(), {0, 0, kScreenWidth, kScreenHeight});
  zeko_show_frame(p.scaler.Rgba(), p.scaler.Width(), p.scaler.Height(), all.x, all.y, all.w, all.h);
}

void WebMachine::PumpKeys(double now) {
  parts_->last_pump = now;
  char key[64];
  for (int flags; (flags = zeko_next_key(key, sizeof key)) >= 0;) {
    TranslateBrowserKey({key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0}, Keys());
    parts_->input_arrived = true;
  }
}

// Sleeps until the wake-up, a key (the page wakes the game) or the next frame the page
// needs: a change held back by the frame pacing, the next blink phase.
void WebMachine::Idle(double until) {
  TakeView();
  double now = Now();
  if (parts_->input_arrived) {
    // A key read since the last wait has had its echo drawn by now: shown at once,
    // whatever the frame pacing says.
    parts_->input_arrived = false;
    if (page_.generation != parts_->shown_generation) {
      Present(now);
    }
  } else {
    MaybeFrame(now);
  }
  const bool hidden = zeko_page_hidden() != 0;
  if (zeko_keys_waiting() > 0) {
    PumpKeys(now);  // a key came while the game was busy: read at once, its echo drawn next
    return;
  }
  double wake = until;
  if (!hidden && page_.generation != parts_->shown_generation) {
    wake = std::min(wake, parts_->last_frame + kFrameSeconds);
  }
  if (!hidden && parts_->shown_cells.Blinks(options_.render)) {
    wake = std::min(wake, (std::floor(now / kBlinkHalfSeconds) + 1) * kBlinkHalfSeconds);
  }
  now = Now();
  // Even a wait already over gives the tab its turn (events, painting, sound). The
  // browser counts whole milliseconds, dropping the fraction: rounded up, a wait never
  // ends before its frame is due (the roulette would spin again at once).
  const double rest = std::clamp(wake - now, 0.0, kLongestSleepSeconds);
  zeko_wait(std::ceil(rest * 1000));
}

double WebMachine::NextFrameTime() {
  // A hidden tab shows no frames: a loop that spins once a frame (the roulette) rests
  // until the tab is shown again or a second has passed, not 60 times a second.
  if (zeko_page_hidden() != 0) return Now() + kLongestSleepSeconds;
  // From the last slot looked at, drawn or not (a roulette that drew the same digit).
  return std::max(std::max(parts_->last_frame, parts_->last_slot) + kFrameSeconds, Now());
}

void WebMachine::DirectWrite() {
  const double now = Now();
  if (!parts_->pacer.Charge(now)) return;
  MaybeFrame(now);
  const double rest = parts_->pacer.SleepLeft(Now());
  if (rest > 0) Sleep(rest);
}

void WebMachine::Sound(const Tone& tone) {
  zeko_audio_wake();
  if (parts_->audio) parts_->audio->Play(tone);
}

void WebMachine::Silence() {
  if (parts_->audio) parts_->audio->Silence();
}

const float* WebMachine::RenderAudio(int count, int sample_rate) {
  if (count <= 0 || count > kMaxAudioSamples || sample_rate < 8000) return nullptr;
  if (!parts_->audio || parts_->audio->SampleRate() != sample_rate) {
    parts_->audio = std::make_unique<ToneScheduler>(sample_rate);
  }
  parts_->samples.resize(static_cast<std::size_t>(count));
  parts_->audio->Fill(parts_->samples.data(), parts_->samples.size(), Now());
  return parts_->samples.data();
}

bool WebMachine::RestAudio() {
  if (parts_->audio && !parts_->audio->Quiet()) return false;
  if (parts_->audio) parts_->audio->Pause();
  return true;
}

// Draws when a frame is due and something would look different: the page changed or
// the blink phase turned.
void WebMachine::MaybeFrame(double now) {
  if (now - parts_->last_frame < kFrameSeconds || zeko_page_hidden() != 0) return;
  parts_->last_slot = now;
  if (page_.generation == parts_->shown_generation &&
      (!parts_->shown_cells.Blinks(options_.render) ||
       BlinkShown(now) == parts_->shown_cells.blink_shown)) {
    return;
  }
  Present(now);
}

void WebMachine::Present(double now) {
  Parts& p = *parts_;
  p.last_frame = now;
  p.shown_generation = page_.generation;
  // Only the cells that look different are rendered and put on the canvas: the
  // spinning roulette is one digit a frame, not the whole page.
  const PixelRect changed =
      RenderChanges(page_, BlinkShown(now), options_.render, p.shown_cells, p.rgb.data());
  if (changed.Empty()) return;
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    const auto row = static_cast<std::size_t>(y) * kScreenWidth;
    for (int x = changed.x; x < changed.x + changed.w; ++x) {
      const std::size_t i = (row + static_cast<std::size_t>(x)) * 3;
      const std::size_t j = (row + static_cast<std::size_t>(x)) * 4;
      p.rgba[j] = p.rgb[i];
      p.rgba[j + 1] = p.rgb[i + 1];
      p.rgba[j + 2] = p.rgb[i + 2];
    }
  }
  const PixelRect shown = p.scaler.Scale(p.rgb.data(), changed);
  zeko_show_frame(p.scaler.Rgba(), p.scaler.Width(), p.scaler.Height(), shown.x, shown.y, shown.w,
                  shown.h);
}

}  // namespace zeko
