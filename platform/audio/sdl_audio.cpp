#include "platform/audio/sdl_audio.h"

#include <SDL2/SDL.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/background_thread.h"
#include "platform/tone_scheduler.h"

namespace zeko {
namespace {

void IgnoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

// The device and everything the audio callback touches. Shared with the opening
// thread, so a device that opens after its output is gone closes itself.
class Player {
 public:
  explicit Player(AudioClock clock) : clock_(std::move(clock)), scheduler_(kDeviceRate) {}

  ~Player() {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // Runs on the opening thread. Returns whether a device is playing.
  bool Open() {
    LoadQuietAlsa();  // SDL loads the same library, with its messages silenced
    SDL_LogSetOutputFunction(&IgnoreSdlLog, nullptr);
    SDL_AudioDeviceID device = 0;
    {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failed();
      SDL_AudioSpec want{};
      want.freq = kDeviceRate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = kDevicePeriod;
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
    ToPcm16(buffer_.data(), out, count);
  }

  AudioClock clock_;
  std::mutex mutex_;
  ToneScheduler scheduler_;
  std::vector<float> buffer_;
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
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
  auto opening = std::make_shared<DeviceOpening>();
  // Audio back ends complain on stderr when there is no device; while the game waits for
  // the device, stderr goes nowhere. This is on the calling thread, so the redirection
  // never outlives the wait, whatever the opening thread still does.
  QuietStderr quiet;
  // The thread owns a share of the player: if the output is dropped before the device
  // opens, the last share closes it.
  try {
    std::thread([player, opening] {
      LeaveSignalsToTheGame();
      opening->Settle(player->Open());
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;  // no thread to open it on (a thread limit): no sound
  }
  if (opening->Wait() == DeviceOpening::State::Failed) return nullptr;
  return std::make_unique<SdlAudio>(std::move(player));
}

}  // namespace zeko
