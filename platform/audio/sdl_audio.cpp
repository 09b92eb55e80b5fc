#include "platform/audio/sdl_audio.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tone_scheduler.h"

namespace zeko {
namespace {

constexpr int kRate = 48000;
constexpr int kBufferSamples = 2048;  // about 43 ms a callback: 23 wake-ups a second
// How long the start waits for the device before letting it open in the background.
constexpr auto kOpenWait = std::chrono::milliseconds(300);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

// ALSA prints its complaints (no card, unknown PCM) straight to stderr. Its own
// error hook silences it; it is looked up at run time so ALSA is no build dependency.
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaError);
  }
  // The handle stays open: SDL loads the same library and the hook must stay in place.
}

// Sends stderr to /dev/null while it lives: other sound libraries (JACK, PulseAudio)
// also print while a device is looked for, and the terminal belongs to the game.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The device and everything the audio callback touches. Shared with the opening
// thread, so a device that opens after its output is gone closes itself.
class Player {
 public:
  explicit Player(AudioClock clock) : clock_(std::move(clock)), scheduler_(kRate) {}

  ~Player() {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // Runs on the opening thread. Returns whether a device is playing.
  bool Open() {
    QuietAlsa();
    SDL_LogSetOutputFunction(&IgnoreSdlLog, nullptr);
    SDL_AudioDeviceID device = 0;
    {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failed();
      SDL_AudioSpec want{};
      want.freq = kRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = kBufferSamples;
      want.callback = &Player::Callback;
      want.userdata = this;
      SDL_AudioSpec have{};
      device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Failed();
      }
    }
    std::lock_guard lock(mutex_);
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Play(const Tone& tone) {
    std::lock_guard lock(mutex_);
    if (!failed_) scheduler_.Play(tone);
  }

  void Silence() {
    std::lock_guard lock(mutex_);
    scheduler_.Silence();
  }

 private:
  // No device after all (it may fail after the start-up wait): notes are dropped from
  // now on instead of waiting for a sample clock that never comes.
  bool Failed() {
    std::lock_guard lock(mutex_);
    failed_ = true;
    scheduler_.Silence();
    return false;
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<Player*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                     static_cast<std::size_t>(bytes) / sizeof(int16_t));
  }

  void Fill(int16_t* out, std::size_t count) {
    std::lock_guard lock(mutex_);
    if (buffer_.size() < count) buffer_.resize(count);
    scheduler_.Fill(buffer_.data(), count, clock_());
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = static_cast<int16_t>(std::lrint(std::clamp(buffer_[i], -1.0f, 1.0f) * 32767.0f));
    }
  }

  AudioClock clock_;
  std::mutex mutex_;
  ToneScheduler scheduler_;
  std::vector<float> buffer_;
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
};

enum class OpenState { Opening, Open, Failed };

struct Opening {
  std::mutex mutex;
  std::condition_variable done;
  OpenState state = OpenState::Opening;
};

class SdlAudio : public AudioOutput {
 public:
  explicit SdlAudio(std::shared_ptr<Player> player) : player_(std::move(player)) {}
  void Play(const Tone& tone) override { player_->Play(tone); }
  void Silence() override { player_->Silence(); }

 private:
  std::shared_ptr<Player> player_;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudio(AudioClock clock) {
  auto player = std::make_shared<Player>(std::move(clock));
  auto opening = std::make_shared<Opening>();
  // Audio back ends complain on stderr when there is no device; while the game waits for
  // the device, stderr goes nowhere. This is on the calling thread, so the redirection
  // never outlives the wait, whatever the opening thread still does.
  QuietStderr quiet;
  // The thread owns a share of the player: if the output is dropped before the device
  // opens, the last share closes it.
  std::thread([player, opening] {
    const bool open = player->Open();
    std::lock_guard lock(opening->mutex);
    opening->state = open ? OpenState::Open : OpenState::Failed;
    opening->done.notify_all();
  }).detach();
  std::unique_lock lock(opening->mutex);
  opening->done.wait_for(lock, kOpenWait, [&] { return opening->state != OpenState::Opening; });
  if (opening->state == OpenState::Failed) return nullptr;
  return std::make_unique<SdlAudio>(std::move(player));
}

}  // namespace zeko
