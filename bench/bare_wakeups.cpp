// What waking up costs on this machine, with nothing else done: a thread that sleeps
// in ppoll on a terminal-like descriptor (a pipe no one writes to), or in
// clock_nanosleep, N times a second for 10 s. Its CPU share, from the scheduler's own
// account, is the floor under any program that wakes as often.
//   bare_wakeups [RATE ...]      (default 60 24 3)
//   bare_wakeups --ppoll RATE    only the ppoll figure, as a bare number (for a script
//                                that measures a program beside it)
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 10;

long long Nanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long RanNanoseconds() {
  std::ifstream in("/proc/thread-self/schedstat");
  long long ran = 0;
  in >> ran;
  return ran;
}

// CPU share of one core while waking `rate` times a second.
double Share(int rate, bool use_ppoll, int fd) {
  const long long period = 1000000000LL / rate;
  const long long ran0 = RanNanoseconds(), start = Nanoseconds();
  long long next = start + period;
  pollfd watched{fd, POLLIN, 0};
  for (int i = 0; i < static_cast<int>(rate * kSeconds); ++i, next += period) {
    if (use_ppoll) {
      const long long wait = std::max(0LL, next - Nanoseconds());
      const timespec timeout{static_cast<time_t>(wait / 1000000000LL),
                             static_cast<long>(wait % 1000000000LL)};
      ppoll(&watched, 1, &timeout, nullptr);
    } else {
      const timespec at{static_cast<time_t>(next / 1000000000LL),
                        static_cast<long>(next % 1000000000LL)};
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    }
  }
  return static_cast<double>(RanNanoseconds() - ran0) / static_cast<double>(Nanoseconds() - start) *
         100;
}

}  // namespace

int main(int argc, char** argv) {
  int quiet[2];
  if (pipe(quiet) != 0) return 1;
  if (argc == 3 && std::string(argv[1]) == "--ppoll") {
    const int rate = std::atoi(argv[2]);
    if (rate <= 0) return 2;
    std::printf("%.4f\n", Share(rate, true, quiet[0]));
    return 0;
  }
  std::vector<int> rates;
  for (int i = 1; i < argc; ++i) rates.push_back(std::atoi(argv[i]));
  if (rates.empty()) rates = {60, 24, 3};
  for (const int rate : rates) {
    if (rate <= 0) continue;
    std::printf(
        "| a bare thread waking %d times a second: ppoll / clock_nanosleep | %.3f %% / %.3f %% of "
        "a core |\n",
        rate, Share(rate, true, quiet[0]), Share(rate, false, quiet[0]));
    std::fflush(stdout);
  }
  return 0;
}
