#include "platform/audio/alsa_audio.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/background_thread.h"
#include "platform/tone_scheduler.h"

namespace zeko {
namespace {

// The calls made, looked up when the device is first opened: the library is no
// build-time or start-up dependency, and costs nothing to a game that does not open it.
struct Alsa {
  decltype(&::snd_pcm_open) snd_pcm_open;
  decltype(&::snd_pcm_close) snd_pcm_close;
  decltype(&::snd_pcm_hw_params_malloc) snd_pcm_hw_params_malloc;
  decltype(&::snd_pcm_hw_params_free) snd_pcm_hw_params_free;
  decltype(&::snd_pcm_hw_params_any) snd_pcm_hw_params_any;
  decltype(&::snd_pcm_hw_params_set_access) snd_pcm_hw_params_set_access;
  decltype(&::snd_pcm_hw_params_set_format) snd_pcm_hw_params_set_format;
  decltype(&::snd_pcm_hw_params_set_channels) snd_pcm_hw_params_set_channels;
  decltype(&::snd_pcm_hw_params_set_rate_near) snd_pcm_hw_params_set_rate_near;
  decltype(&::snd_pcm_hw_params_set_period_size_near) snd_pcm_hw_params_set_period_size_near;
  decltype(&::snd_pcm_hw_params_set_periods_near) snd_pcm_hw_params_set_periods_near;
  decltype(&::snd_pcm_hw_params) snd_pcm_hw_params;
  decltype(&::snd_pcm_hw_params_get_period_size) snd_pcm_hw_params_get_period_size;
  decltype(&::snd_pcm_hw_params_get_buffer_size) snd_pcm_hw_params_get_buffer_size;
  decltype(&::snd_pcm_writei) snd_pcm_writei;
  decltype(&::snd_pcm_wait) snd_pcm_wait;
  decltype(&::snd_pcm_recover) snd_pcm_recover;
  decltype(&::snd_pcm_drop) snd_pcm_drop;
  decltype(&::snd_pcm_delay) snd_pcm_delay;
  decltype(&::snd_pcm_pause) snd_pcm_pause;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

#define ZEKO_FIND(name) Find(library, #name, alsa.name)

std::optional<Alsa> FindAlsa() {
  void* library = LoadQuietAlsa();
  if (library == nullptr) return std::nullopt;
  Alsa alsa{};
  const bool found =
      ZEKO_FIND(snd_pcm_open) && ZEKO_FIND(snd_pcm_close) && ZEKO_FIND(snd_pcm_hw_params_malloc) &&
      ZEKO_FIND(snd_pcm_hw_params_free) && ZEKO_FIND(snd_pcm_hw_params_any) &&
      ZEKO_FIND(snd_pcm_hw_params_set_access) && ZEKO_FIND(snd_pcm_hw_params_set_format) &&
      ZEKO_FIND(snd_pcm_hw_params_set_channels) && ZEKO_FIND(snd_pcm_hw_params_set_rate_near) &&
      ZEKO_FIND(snd_pcm_hw_params_set_period_size_near) &&
      ZEKO_FIND(snd_pcm_hw_params_set_periods_near) && ZEKO_FIND(snd_pcm_hw_params) &&
      ZEKO_FIND(snd_pcm_hw_params_get_period_size) &&
      ZEKO_FIND(snd_pcm_hw_params_get_buffer_size) && ZEKO_FIND(snd_pcm_writei) &&
      ZEKO_FIND(snd_pcm_wait) && ZEKO_FIND(snd_pcm_recover) && ZEKO_FIND(snd_pcm_drop) &&
      ZEKO_FIND(snd_pcm_delay) && ZEKO_FIND(snd_pcm_pause);
  if (!found) return std::nullopt;
  return alsa;
}

#undef ZEKO_FIND

// Looked up once; nullptr when the machine has no ALSA library (or one without these).
const Alsa* LoadAlsa() {
  static const std::optional<Alsa> alsa = FindAlsa();
  return alsa ? &*alsa : nullptr;
}

// How long one wait for room lasts at most: a device that stops taking samples does
// not keep the output from closing.
constexpr int kWaitMs = 100;
// After this long with nothing sounding and nothing to come, the device is no longer
// fed (nor woken for) until the next note: most of the game is silence.
constexpr double kQuietBeforeRest = 1.0;

// The device and everything its writer thread touches. The thread holds a share, so
// a device still opening after its output is gone closes itself when it opens.
class Player {
 public:
  Player(const Alsa& alsa, AudioClock clock)
      : alsa_(alsa), clock_(std::move(clock)), scheduler_(kDeviceRate) {}

  // The writer thread: opens the device, then keeps it fed until Stop().
  void Run(DeviceOpening& opening) {
    pthread_setname_np(pthread_self(), "zeko-alsa");  // told apart from a sound server's
    snd_pcm_uframes_t period = 0, buffer = 0;
    snd_pcm_t* pcm = Open(&period, &buffer);
    opening.Settle(pcm != nullptr);
    if (pcm == nullptr) return Failed();
    if (!Feed(pcm, period, buffer)) Failed();
    alsa_.snd_pcm_drop(pcm);
    alsa_.snd_pcm_close(pcm);
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_.notify_all();
  }

  void Play(const Tone& tone) {
    std::lock_guard lock(mutex_);
    if (failed_) return;
    scheduler_.Play(tone);
    if (resting_) {
      resting_ = false;
      stop_.notify_all();
    }
  }

  void Silence() {
    std::lock_guard lock(mutex_);
    scheduler_.Silence();
  }

 private:
  // "default" as the SDL output asks for it: 16-bit mono at 48 kHz, two periods of
  // about 43 ms. Nonblocking, so neither a busy device nor a full one holds the thread.
  snd_pcm_t* Open(snd_pcm_uframes_t* period, snd_pcm_uframes_t* buffer) {
    snd_pcm_t* pcm = nullptr;
    if (alsa_.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      return nullptr;
    }
    snd_pcm_hw_params_t* hw = nullptr;
    if (alsa_.snd_pcm_hw_params_malloc(&hw) < 0) {
      alsa_.snd_pcm_close(pcm);
      return nullptr;
    }
    unsigned rate = kDeviceRate;
    unsigned periods = 2;
    *period = kDevicePeriod;
    // A rate other than the one asked for would put every note out of tune.
    const bool set =
        alsa_.snd_pcm_hw_params_any(pcm, hw) >= 0 &&
        alsa_.snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
        alsa_.snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
        alsa_.snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
        alsa_.snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) >= 0 &&
        rate == kDeviceRate &&
        alsa_.snd_pcm_hw_params_set_period_size_near(pcm, hw, period, nullptr) >= 0 &&
        alsa_.snd_pcm_hw_params_set_periods_near(pcm, hw, &periods, nullptr) >= 0 &&
        alsa_.snd_pcm_hw_params(pcm, hw) >= 0 &&
        alsa_.snd_pcm_hw_params_get_period_size(hw, period, nullptr) >= 0 &&
        alsa_.snd_pcm_hw_params_get_buffer_size(hw, buffer) >= 0 && *period > 0;
    alsa_.snd_pcm_hw_params_free(hw);
    if (!set) {
      alsa_.snd_pcm_close(pcm);
      return nullptr;
    }
    return pcm;
  }

  // Writes a period at a time as room comes. Returns false when the device fails.
  bool Feed(snd_pcm_t* pcm, snd_pcm_uframes_t period, snd_pcm_uframes_t buffer) {
    std::vector<float> rendered(period);
    std::vector<int16_t> samples(period);
    snd_pcm_uframes_t chunk = 0, done = 0;  // the frames in `samples`, and those written
    // An empty device would take its whole buffer at once, rendered at one moment of the
    // clock, and the notes' places on the sample clock would jump by a buffer. It gets
    // silence up to one period short of full instead, and each period is rendered as its
    // room comes, as SDL's callback asks for it.
    const snd_pcm_uframes_t steady = buffer - period;  // queued when a period's room comes
    snd_pcm_uframes_t silence = steady;
    // A device that takes samples without ever making the writer wait (a file, the
    // `null` device) would let it render as fast as it can: the samples written since
    // the device was last seen full are kept to about a buffer ahead of the clock.
    double full_at = clock_();
    int64_t written = 0, written_when_full = 0;
    int64_t quiet = 0;     // samples rendered since the last one that was not silence
    bool pausable = true;  // ALSA's dmix, for one, cannot pause
    const double rate = kDeviceRate;
    while (true) {
      if (done == chunk && silence > 0) {
        chunk = std::min(silence, period);
        silence -= chunk;
        std::fill(samples.begin(), samples.end(), int16_t{0});
        done = 0;
      } else if (done == chunk && pausable && quiet >= kQuietBeforeRest * kDeviceRate) {
        // What is queued is silence: the device is paused, and the writer sleeps until
        // a note comes. (Dropping it instead and starting it again left a PulseAudio
        // stream stalled after a few notes.) A device that cannot pause is fed on.
        if (alsa_.snd_pcm_pause(pcm, 1) < 0) {
          pausable = false;
          continue;
        }
        if (RestUntilANote()) return true;
        if (alsa_.snd_pcm_pause(pcm, 0) < 0) return false;
        quiet = 0;
        full_at = clock_();
        written = written_when_full = 0;
        continue;
      } else if (done == chunk) {
        // Half a period of slack: a device that paces the writer never meets this sleep.
        const double ahead =
            static_cast<double>(written - written_when_full) / rate - (clock_() - full_at);
        const double full = static_cast<double>(buffer) / rate;
        const double slack = static_cast<double>(period) / rate / 2;
        if (Rest(ahead > full + slack ? ahead - full : 0)) return true;
        // The moment this period is handed over, as the device's own queue tells it, not
        // the moment the writer woke: a sound server asks for samples unevenly, and the
        // notes' places on the sample clock would move with its requests.
        snd_pcm_sframes_t queued = 0;
        if (alsa_.snd_pcm_delay(pcm, &queued) < 0) queued = static_cast<snd_pcm_sframes_t>(steady);
        const double now =
            clock_() + static_cast<double>(queued - static_cast<snd_pcm_sframes_t>(steady)) / rate;
        {
          std::lock_guard lock(mutex_);
          scheduler_.Fill(rendered.data(), period, now);
          quiet = scheduler_.Quiet() ? quiet + static_cast<int64_t>(period) : 0;
        }
        ToPcm16(rendered.data(), samples.data(), period);
        chunk = period;
        done = 0;
      }
      if (Rest(0)) return true;
      const snd_pcm_sframes_t wrote =
          alsa_.snd_pcm_writei(pcm, samples.data() + done, chunk - done);
      if (wrote > 0) {
        done += static_cast<snd_pcm_uframes_t>(wrote);
        written += wrote;
        continue;
      }
      int error = static_cast<int>(wrote);
      if (wrote == 0 || wrote == -EAGAIN) {
        // Full: the device keeps the pace itself.
        full_at = clock_();
        written_when_full = written - static_cast<int64_t>(buffer);
        error = alsa_.snd_pcm_wait(pcm, kWaitMs);
        if (error >= 0) continue;
      }
      // An underrun (the game was held up) or a suspend: the device starts again empty,
      // so it is given its silence again, and what was left of the period is dropped.
      if (alsa_.snd_pcm_recover(pcm, error, 1) < 0) return false;
      done = chunk;
      silence = steady;
    }
  }

  // Sleeps `seconds` (none: only looks), cut short when the output closes. Returns
  // whether it is closing.
  bool Rest(double seconds) {
    std::unique_lock lock(mutex_);
    if (seconds > 0) {
      stop_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
    }
    return stopping_;
  }

  // Sleeps until a note is played or the output closes (then returns true). The notes
  // are placed by the clock once the device runs again.
  bool RestUntilANote() {
    std::unique_lock lock(mutex_);
    scheduler_.Pause();
    resting_ = true;
    stop_.wait(lock, [&] { return stopping_ || !resting_; });
    resting_ = false;
    return stopping_;
  }

  // No device after all, or it broke: notes are dropped from now on.
  void Failed() {
    std::lock_guard lock(mutex_);
    failed_ = true;
    scheduler_.Silence();
  }

  const Alsa& alsa_;
  AudioClock clock_;
  std::mutex mutex_;
  std::condition_variable stop_;
  ToneScheduler scheduler_;
  bool failed_ = false;
  bool stopping_ = false;
  bool resting_ = false;  // the device is not fed until the next note
};

class AlsaAudio : public AudioOutput {
 public:
  AlsaAudio(std::shared_ptr<Player> player, std::shared_ptr<DeviceOpening> opening,
            std::thread writer)
      : player_(std::move(player)), opening_(std::move(opening)), writer_(std::move(writer)) {}

  ~AlsaAudio() override {
    player_->Stop();
    // Once open, the writer ends within a wait for room. A device still opening may
    // hang in the sound system: that thread ends by itself when the opening does.
    if (opening_->Now() == DeviceOpening::State::Opening) {
      writer_.detach();
    } else {
      writer_.join();
    }
  }

  AlsaAudio(const AlsaAudio&) = delete;
  AlsaAudio& operator=(const AlsaAudio&) = delete;

  void Play(const Tone& tone) override { player_->Play(tone); }
  void Silence() override { player_->Silence(); }

 private:
  std::shared_ptr<Player> player_;
  std::shared_ptr<DeviceOpening> opening_;
  std::thread writer_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenAlsaAudio(AudioClock clock) {
  const Alsa* alsa = LoadAlsa();
  if (alsa == nullptr) return nullptr;
  auto player = std::make_shared<Player>(*alsa, std::move(clock));
  auto opening = std::make_shared<DeviceOpening>();
  // Sound servers' client libraries print while they look for a server; stderr goes
  // nowhere while the caller waits (never beyond: this is the calling thread).
  QuietStderr quiet;
  std::thread writer;
  try {
    writer = std::thread([player, opening] {
      LeaveSignalsToTheGame();
      player->Run(*opening);
    });
  } catch (const std::system_error&) {
    return nullptr;  // no thread to feed the device (a thread limit): no sound
  }
  if (opening->Wait() == DeviceOpening::State::Failed) {
    writer.join();
    return nullptr;
  }
  return std::make_unique<AlsaAudio>(std::move(player), std::move(opening), std::move(writer));
}

}  // namespace zeko
