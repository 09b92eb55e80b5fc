#include "platform/web/web_machine.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/real_clock.h"
#include "platform/tone_scheduler.h"
#include "platform/web/web_keys.h"

namespace zeko {
namespace {

// Key events are fetched at most this often: PollInput is called at every step.
constexpr double kPumpSeconds = 0.004;
// How often the tab's size is looked at for the whole-factor scaling.
constexpr double kFitSeconds = 0.1;
constexpr int kMaxAudioSamples = 16384;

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

// Puts the RGBA picture on the canvas at its own size; CSS scales it.
EM_JS(void, zeko_show_frame, (const uint8_t* rgba, int width, int height), {
  Module.zekoShowFrame(rgba, width, height);
});

// The tab's drawing area in device pixels, packed as width * 65536 + height.
EM_JS(int, zeko_area, (), {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.min(32767, Math.floor(window.innerWidth * ratio));
  const h = Math.min(32767, Math.floor(Module.zekoAreaHeight() * ratio));
  return w * 65536 + h;
});

EM_JS(void, zeko_place_canvas, (int w, int h), {
  const ratio = window.devicePixelRatio || 1;
  Module.zekoPlaceCanvas(w / ratio, h / ratio);
});
// clang-format on

void Sleep(double seconds) {
  emscripten_sleep(static_cast<unsigned>(std::max(1.0, std::round(seconds * 1000))));
}

}  // namespace

struct WebMachine::Parts {
  std::vector<uint8_t> rgb = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 3);
  std::vector<uint8_t> rgba = std::vector<uint8_t>(kScreenWidth * kScreenHeight * 4, 255);
  uint64_t shown_generation = ~uint64_t{0};
  bool shown_blink = true;
  bool shown_blinking = false;  // the page shown has blinking cells
  double last_frame = -1;
  double last_pump = -1;
  double last_fit = -1;
  int area = -1;
  WritePacer pacer;
  std::unique_ptr<ToneScheduler> audio;  // from the page's first audio callback on
  std::vector<float> samples;
};

WebMachine::WebMachine(const WebOptions& options)
    : options_(options), parts_(std::make_unique<Parts>()) {
  Fit();
  Present(Now());
}

WebMachine::~WebMachine() = default;

double WebMachine::Now() { return SteadySeconds(); }
double WebMachine::SecondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void WebMachine::PollInput() {
  const double now = Now();
  if (now - parts_->last_pump >= kPumpSeconds) {
    parts_->last_pump = now;
    char key[64];
    for (int flags; (flags = zeko_next_key(key, sizeof key)) >= 0;) {
      TranslateBrowserKey({key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0}, Keys());
    }
  }
  if (now - parts_->last_fit >= kFitSeconds) {
    parts_->last_fit = now;
    Fit();
  }
  MaybeFrame(now);
}

void WebMachine::Idle(double /*until*/) {
  MaybeFrame(Now());
  // The tab's turn (events, painting, audio) comes every millisecond, whatever the
  // wait's deadline: the browser is woken by nothing else.
  emscripten_sleep(1);
}

void WebMachine::DirectWrite() {
  const double now = Now();
  if (!parts_->pacer.Charge(now)) return;
  MaybeFrame(now);
  const double rest = parts_->pacer.SleepLeft(Now());
  if (rest > 0) Sleep(rest);
}

void WebMachine::Sound(const Tone& tone) {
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

// Draws when a frame is due and something would look different: the page changed or
// the blink phase turned.
void WebMachine::MaybeFrame(double now) {
  if (now - parts_->last_frame < kFrameSeconds) return;
  if (page_.generation == parts_->shown_generation &&
      (!parts_->shown_blinking || BlinkShown(now) == parts_->shown_blink)) {
    return;
  }
  Present(now);
}

void WebMachine::Present(double now) {
  Parts& p = *parts_;
  p.last_frame = now;
  p.shown_blink = BlinkShown(now);
  p.shown_generation = page_.generation;
  p.shown_blinking = PageBlinks(page_, !options_.render.no_blink);
  RenderPage(page_, p.shown_blink, options_.render, p.rgb.data());
  for (std::size_t i = 0, j = 0; i < p.rgb.size(); i += 3, j += 4) {
    p.rgba[j] = p.rgb[i];
    p.rgba[j + 1] = p.rgb[i + 1];
    p.rgba[j + 2] = p.rgb[i + 2];
  }
  zeko_show_frame(p.rgba.data(), kScreenWidth, kScreenHeight);
}

// The page at the largest whole factor the tab holds, as the window scales it.
void WebMachine::Fit() {
  const int area = zeko_area();
  if (area == parts_->area) return;
  parts_->area = area;
  const Viewport v = FitPage(area / 65536, area % 65536, options_.aspect);
  zeko_place_canvas(v.w, v.h);
}

}  // namespace zeko
