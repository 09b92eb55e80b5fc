/*
 * Turns rendered samples into 16-bit ones, keeps sound libraries' messages off stderr, and lets
 * one thread wait for a device another is opening. ALSA is silenced by a handler set inside its
 * library, while QuietStderr swaps the process's stderr descriptor, which affects every thread.
 * DeviceOpening carries its state from Settle to Wait and Now under one mutex.
 */
#include "platform/audio/sound_device.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zeko {
namespace {

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void ToPcm16(const float* in, int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Clamping comes first because a larger value would not fit int16_t: 1.5 becomes 1.0 and then
    // 32767, while -1.0 gives -32767.
    out[i] = static_cast<int16_t>(std::lrint(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
  }
}

void* LoadQuietAlsa() {
  // Global, so the library SDL or a plugin loads later is this same one, hook and all.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return nullptr;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaError);
  }
  return alsa;
}

bool SoundServerThere() {
  const char* named = std::getenv("PULSE_SERVER");
  if (named != nullptr && *named != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
    struct stat found {};
    if (stat((std::string(runtime) + socket).c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) {
      return true;
    }
  }
  return false;
}

QuietStderr::QuietStderr() {
  saved_ = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
  // Without a saved copy the constructor redirected nothing, so there is nothing to restore.
  if (saved_ < 0) return;
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

void DeviceOpening::Settle(bool open) {
  std::lock_guard lock(mutex_);
  state_ = open ? State::Open : State::Failed;
  settled_.notify_all();
}

DeviceOpening::State DeviceOpening::Wait() {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a Settle that came first is not missed; after 300
  // ms the state may still be Opening.
  settled_.wait_for(lock, kPatience, [&] { return state_ != State::Opening; });
  return state_;
}

DeviceOpening::State DeviceOpening::Now() {
  std::lock_guard lock(mutex_);
  return state_;
}

}  // namespace zeko
