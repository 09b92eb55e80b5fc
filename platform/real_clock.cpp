#include "platform/real_clock.h"

#include <chrono>
#include <ctime>

#include "platform/machine.h"

namespace zeko {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double LocalSecondsSinceMidnight() {
  using namespace std::chrono;
  const system_clock::time_point now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Only the game's own thread reads the time of day, so the shared result is safe.
  const std::tm local = *std::localtime(&seconds);
  const double fraction = duration<double>(now - system_clock::from_time_t(seconds)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

bool WritePacer::Charge(double now) {
  if (due_ < now) due_ = now;
  due_ += kDirectWriteSeconds;
  return due_ - now >= kChunkSeconds;
}

}  // namespace zeko
