// The clocks of the real machines (terminal, window, sound output). They all count on
// these, so a Tone's start means the same moment to each of them.
#pragma once

#include <ctime>

namespace zeko {

// Seconds on std::chrono::steady_clock since its epoch.
double SteadySeconds();
// Seconds since local midnight, with a fraction.
double LocalSecondsSinceMidnight();
// A duration of seconds (>= 0) as the kernel's sleeps take it.
inline timespec TimespecOf(double seconds) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
  return t;
}

// Direct page writes paced like slow video memory: each costs kDirectWriteSeconds of
// wall time, slept off in chunks so the frames in between show a box opening.
class WritePacer {
 public:
  // Charges one write at `now`; true when a chunk is due: draw a frame, then sleep
  // SleepLeft(Now()).
  bool Charge(double now);
  double SleepLeft(double now) const { return due_ > now ? due_ - now : 0; }

 private:
  static constexpr double kChunkSeconds = 0.003;
  double due_ = 0;  // when the writes so far are paid off
};

}  // namespace zeko
