// A headless machine on the real clocks, for measuring how the game's own waits and
// idle logic behave in real time: the same monotonic clock, the same kernel sleep
// until the wait's deadline, frame slots 1/60 s apart and the same direct-write
// pacing as the terminal front end, without a terminal. Notes are dropped (no audio device: same
// timing).
#pragma once

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <thread>

#include "platform/machine.h"
#include "platform/real_clock.h"

namespace zeko::bench {

class RealClockMachine : public Machine {
 public:
  // yield_when_idle = false is the naive form: a poll that finds nothing returns at once.
  explicit RealClockMachine(bool yield_when_idle = true) : yield_(yield_when_idle) {}

  double Now() override { return SteadySeconds(); }
  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }
  void PollInput() override {
    if (on_poll_) on_poll_();
  }
  void Idle(double until) override {
    ++idle_calls_;
    if (!yield_) return;
    // The terminal's wait: a kernel sleep until the wait's deadline (here on no
    // descriptor; nothing else wakes it), at most a second.
    const double seconds = std::min(until - Now(), 1.0);
    if (seconds <= 0) return;
    const timespec timeout = TimespecOf(seconds);
    ppoll(nullptr, 0, &timeout, nullptr);
  }
  // Frame slots 1/60 s apart, as the terminal paces its frames.
  double NextFrameTime() override {
    frame_slot_ = std::max(frame_slot_ + 1.0 / 60, Now());
    return frame_slot_;
  }
  void DirectWrite() override {
    // Paid off in chunks, as the terminal does: sleeping 0.25 ms at a time would
    // measure the scheduler, not the pacing.
    const double now = Now();
    if (write_due_ < now) write_due_ = now;
    write_due_ += kDirectWriteSeconds;
    if (write_due_ - now < 0.003) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(write_due_ - Now()));
  }
  void Sound(const Tone&) override {}

  // Runs at every poll (every step boundary of the game): key injection, observation.
  void SetPollHook(std::function<void()> hook) { on_poll_ = std::move(hook); }
  uint64_t IdleCalls() const { return idle_calls_; }

 private:
  bool yield_;
  uint64_t idle_calls_ = 0;
  double write_due_ = 0;
  double frame_slot_ = 0;
  std::function<void()> on_poll_;
};

// CPU time of the calling thread, in seconds.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace zeko::bench
