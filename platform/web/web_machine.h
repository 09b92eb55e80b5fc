// The game in a browser tab: the page drawn on a canvas by the VGA renderer, keys
// from the page's key events and text input, notes through an AudioWorklet. The page
// (web/zeko.js) scales the picture to the tab. Every wait gives the tab back
// (Asyncify), so the game's own loops run unchanged.
#pragma once

#include <memory>

#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/vga/vga_renderer.h"
#include "platform/web/web_announcer.h"

namespace zeko {

struct WebOptions {
  RenderOptions render;
  bool aspect = false;  // stretch to 4:3 as a CRT showed the 720 x 400 mode
};

class WebMachine : public Machine {
 public:
  explicit WebMachine(const WebOptions& options);
  ~WebMachine() override;

  double Now() override;
  double SecondsSinceMidnight() override;
  void PollInput() override;
  void Idle(double until) override;
  double NextFrameTime() override;
  void DirectWrite() override;
  void Sound(const Tone& tone) override;
  void Silence() override;
  Announcer& Announcements() override { return announcer_; }

  // The audio callback of the page: `count` samples at `sample_rate`, or null when
  // the count is out of range. The first call starts the sound output.
  const float* RenderAudio(int count, int sample_rate);
  // Whether nothing sounds or is to come; if so the sample clock stops until the next
  // render (the page suspends its sound output meanwhile).
  bool RestAudio();
  // A browser tab is closed, not ended with Ctrl+C.
  bool EndsOnCtrlC() const override { return false; }

 private:
  struct Parts;
  // Moves the keys the page has queued into the game's keyboard.
  void PumpKeys(double now);
  void MaybeFrame(double now);
  void Present(double now);
  void TakeView();

  WebOptions options_;
  std::unique_ptr<Parts> parts_;
  WebAnnouncer announcer_;
};

// The browser's front end through the contract every front end fills.
OpenedMachine OpenWebMachine(const FrontEndOptions& options);

}  // namespace zeko
