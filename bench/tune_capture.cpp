// The background tune through the real sound path, captured by SDL's disk driver (or,
// with --alsa, played through the ALSA output to ALSA's default device, a PulseAudio
// server, and recorded from the server's monitor with parec): the game's own top-up
// trap on the real clock, every note sent kept beside what was heard. Reports how far
// each heard note's onset and length are from the notes sent, at top-ups and elsewhere,
// and how far the sample clock drifted from the game's.
//   tune_capture [--alsa] [SECONDS] [RAW_FILE]      (default 60 s, a temporary file)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/real_clock_machine.h"
#include "platform/audio/alsa_audio.h"
#include "platform/audio/sdl_audio.h"
#include "run/game.h"
#include "screen/console.h"
#include "shared/shared_block.h"
#include "show/music.h"
#include "tests/tone_analysis.h"

namespace {

constexpr int kRate = 48000;
// A note's length against the one sent, at the card's tempo: the catch-up (at most
// 0.5 % of a note) and the edges' rounding leave a few ms.
constexpr double kLengthTolerance = 0.002;
constexpr double kLengthToleranceShare = 0.005;

struct Sent {
  zeko::Tone tone;
  int batch;           // notes sent by one Play call share a batch; a new batch is a top-up
  int last_batch = 0;  // of the last note heard in the same run (legato notes)
};

class TuneMachine : public zeko::bench::RealClockMachine {
 public:
  explicit TuneMachine(zeko::AudioOutput* audio) : audio_(audio) {}
  void Sound(const zeko::Tone& tone) override {
    const double now = Now();
    if (now - last_sent_ > 0.001) ++batch_;
    last_sent_ = now;
    sent.push_back({tone, batch_});
    audio_->Play(tone);
  }
  std::vector<Sent> sent;

 private:
  zeko::AudioOutput* audio_;
  double last_sent_ = -1;
  int batch_ = 0;
};

// Records what a PulseAudio server plays, from the monitor of its default sink, into
// `file` until Stop(): the ALSA output heard as a listener hears it, paced by the server.
class PulseRecorder {
 public:
  explicit PulseRecorder(const std::filesystem::path& file) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {"parec",
                          "--raw",
                          "--format=s16le",
                          "--channels=1",
                          "--rate=48000",
                          "--latency-msec=20",
                          "-d",
                          "@DEFAULT_MONITOR@",
                          nullptr};
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The recording is under way (a tenth of a second of the monitor's silence is in
    // the file) before the first note.
    for (int i = 0; i < 300 && Running(); ++i) {
      std::error_code ec;
      if (std::filesystem::file_size(file, ec) >= kRate / 10 * 2 && !ec) break;
      usleep(10000);
    }
  }
  ~PulseRecorder() { Stop(); }
  PulseRecorder(const PulseRecorder&) = delete;
  PulseRecorder& operator=(const PulseRecorder&) = delete;
  bool Running() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGINT);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

std::unique_ptr<zeko::AudioOutput> OpenDiskCapture(const std::filesystem::path& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  return zeko::OpenSdlAudio();
}

}  // namespace

int main(int argc, char** argv) {
  const bool alsa = argc > 1 && std::string(argv[1]) == "--alsa";
  if (alsa) --argc, ++argv;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::filesystem::path file =
      argc > 2 ? std::filesystem::path(argv[2])
               : std::filesystem::temp_directory_path() / "zeko-tune-capture.raw";

  std::vector<Sent> sent;
  {
    std::optional<PulseRecorder> recorder;
    if (alsa) recorder.emplace(file);
    std::unique_ptr<zeko::AudioOutput> audio = alsa ? zeko::OpenAlsaAudio() : OpenDiskCapture(file);
    if (!audio || (recorder && !recorder->Running())) {
      std::fprintf(stderr, "tune_capture: %s did not open\n",
                   alsa ? "ALSA's default device, or parec," : "SDL's disk audio driver");
      return 1;
    }
    TuneMachine machine(audio.get());
    zeko::Game g(machine, zeko::LauncherBlock(zeko::kColourSegment));
    zeko::StartMusic(g);
    zeko::WaitSeconds(g, seconds);
    sent = machine.sent;
    // The notes still queued end within a second; the capture keeps them out.
    audio.reset();
    if (recorder) recorder->Stop();
  }

  const std::vector<float> samples = zeko::test::ReadPcm16File(file);
  if (argc <= 2) std::filesystem::remove(file);
  const auto heard = zeko::test::FindTones(samples, kRate, 0.05f, 48);

  // Notes played legato (no silence before the next one) are heard as one run of
  // sound: they are compared as one.
  std::vector<Sent> notes;
  int legato = 0;
  for (Sent n : sent) {
    if (n.tone.frequency <= 0 || n.tone.start >= sent.back().tone.start) continue;
    n.last_batch = n.batch;
    if (!notes.empty()) {
      Sent& run = notes.back();
      if (std::fabs(n.tone.start - (run.tone.start + run.tone.sounding)) < 1e-6) {
        run.tone.sounding = n.tone.start + n.tone.sounding - run.tone.start;
        run.last_batch = n.batch;
        ++legato;
        continue;
      }
    }
    notes.push_back(n);
  }
  const std::size_t count = std::min(notes.size(), heard.size());
  if (count < 10) {
    std::fprintf(stderr, "tune_capture: only %zu notes heard\n", heard.size());
    return 1;
  }
  // Each onset interval against the interval sent: the drift is taken up as a tempo a
  // little off the machine's (a fraction of every note's length); a gap or an overlap
  // at a top-up shows as a top-up boundary off the tempo of the boundaries around it.
  std::vector<double> onset(count - 1), interval(count - 1), steady;
  std::vector<bool> topup(count - 1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    interval[i] = notes[i + 1].tone.start - notes[i].tone.start;
    onset[i] = static_cast<double>(heard[i + 1].start - heard[i].start) / kRate - interval[i];
    topup[i] = notes[i + 1].batch != notes[i].last_batch;
    if (!topup[i] && interval[i] > 0) steady.push_back(onset[i] / interval[i]);
  }
  std::nth_element(steady.begin(), steady.begin() + static_cast<std::ptrdiff_t>(steady.size() / 2),
                   steady.end());
  const double usual = steady.empty() ? 0 : steady[steady.size() / 2];
  // Heard notes and sent notes in step. The silence between two notes (a gap, or an
  // overlap when negative) against the silence sent; each note's length against its
  // sounding length; each onset interval against the interval sent (the drift taken up).
  // A heard note is a little longer than sent (its softened edges and the filter's
  // tail); lengths are compared at the card's tempo after taking off that common bias.
  std::vector<double> bias;
  for (std::size_t i = 0; i < count; ++i) {
    bias.push_back(static_cast<double>(heard[i].end - heard[i].start) / kRate -
                   notes[i].tone.sounding * (1 + usual));
  }
  std::nth_element(bias.begin(), bias.begin() + static_cast<std::ptrdiff_t>(count / 2), bias.end());
  const double edge_bias = bias[count / 2];
  double worst_topup = 0, worst_onset = 0, worst_length = 0, worst_stretch = 0;
  int topups = 0, over_topup = 0, over_length = 0;
  double worst_topup_at = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    worst_onset = std::max(worst_onset, std::fabs(onset[i]));
    if (interval[i] > 0) worst_stretch = std::max(worst_stretch, std::fabs(onset[i]) / interval[i]);
    if (topup[i]) {
      ++topups;
      // Against the tempo of the boundaries around it: before the card's rate is known
      // (the first second) the notes keep the machine's tempo, and that is no gap.
      double around = 0;
      int around_count = 0;
      for (std::size_t j = i; j-- > 0;) {
        if (!topup[j] && interval[j] > 0) {
          around += onset[j] / interval[j];
          ++around_count;
          break;
        }
      }
      for (std::size_t j = i + 1; j + 1 < count; ++j) {
        if (!topup[j] && interval[j] > 0) {
          around += onset[j] / interval[j];
          ++around_count;
          break;
        }
      }
      const double local = around_count > 0 ? around / around_count : usual;
      const double error = std::fabs(onset[i] - local * interval[i]);
      if (error > worst_topup) worst_topup_at = notes[i + 1].tone.start - notes[0].tone.start;
      worst_topup = std::max(worst_topup, error);
      if (error > 0.002) ++over_topup;
    }
    const double length = static_cast<double>(heard[i].end - heard[i].start) / kRate;
    // At the card's tempo: a note on a card 1 % fast lasts 1 % longer.
    const double length_error =
        std::fabs(length - edge_bias - notes[i].tone.sounding * (1 + usual));
    worst_length = std::max(worst_length, length_error);
    if (length_error > kLengthTolerance + kLengthToleranceShare * notes[i].tone.sounding) {
      ++over_length;
    }
  }
  const double heard_span = static_cast<double>(heard[count - 1].start - heard[0].start) / kRate;
  const double sent_span = notes[count - 1].tone.start - notes[0].tone.start;
  std::printf("tune captured: %.0f s, %zu notes sent (%d of them legato), %zu heard, %d top-ups\n",
              seconds, notes.size() + static_cast<std::size_t>(legato), legato, heard.size(),
              topups);
  std::printf("gap or overlap at top-ups:  worst %.2f ms (%.1f s in), %d over 2 ms\n",
              worst_topup * 1000, worst_topup_at, over_topup);
  std::printf("note length against sent:   worst %.2f ms, %d over %.0f ms + %.1f %% of the note\n",
              worst_length * 1000, over_length, kLengthTolerance * 1000,
              kLengthToleranceShare * 100);
  std::printf("(heard notes are %+.2f ms longer than sent: their softened edges)\n",
              edge_bias * 1000);
  std::printf(
      "drift taken up per note:    worst %.2f ms, worst %.2f %% of a note (tempo %+.2f %%)\n",
      worst_onset * 1000, worst_stretch * 100, usual * 100);
  std::printf("sample clock against game clock: %+.2f %% over the capture\n",
              (heard_span / sent_span - 1) * 100);
  return over_topup == 0 && over_length == 0 ? 0 : 2;
}
