// When a sound server is taken to be there: SDL is loaded for the sound only then (or
// when the player names one of its drivers), so a machine without a sound card or a
// server keeps the game's memory small.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/sound_device.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// A listening-less Unix socket bound at `path`, as a server leaves it.
void MakeSocket(const fs::path& path) {
  fs::create_directories(path.parent_path());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(SoundServerThere, ServerSocketOrNamedServer) {
  struct Case {
    const char* what;
    const char* pulse_server;  // nullptr: unset
    const char* socket;        // made under the runtime folder, or nullptr
    const char* plain_file;    // a file that is not a socket, or nullptr
    bool expected;
  };
  const Case cases[] = {
      {"nothing", nullptr, nullptr, nullptr, false},
      {"PulseAudio's socket", nullptr, "pulse/native", nullptr, true},
      {"PipeWire's socket", nullptr, "pipewire-0", nullptr, true},
      {"a plain file where the socket would be", nullptr, nullptr, "pulse/native", false},
      {"PULSE_SERVER names one", "tcp:localhost", nullptr, nullptr, true},
      {"PULSE_SERVER empty", "", nullptr, nullptr, false},
  };
  const char* saved_runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* saved_server = std::getenv("PULSE_SERVER");
  const std::string runtime_before = saved_runtime ? saved_runtime : "";
  const std::string server_before = saved_server ? saved_server : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path runtime =
        fs::temp_directory_path() / ("zeko-sound-server-" + std::to_string(getpid()));
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    if (c.socket) MakeSocket(runtime / c.socket);
    if (c.plain_file) {
      fs::create_directories((runtime / c.plain_file).parent_path());
      std::ofstream(runtime / c.plain_file) << "x";
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (c.pulse_server) {
      setenv("PULSE_SERVER", c.pulse_server, 1);
    } else {
      unsetenv("PULSE_SERVER");
    }
    EXPECT_EQ(SoundServerThere(), c.expected);
    fs::remove_all(runtime);
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(SoundServerThere()) << "no runtime folder, no server named";
  if (saved_runtime) setenv("XDG_RUNTIME_DIR", runtime_before.c_str(), 1);
  if (saved_server) {
    setenv("PULSE_SERVER", server_before.c_str(), 1);
  } else {
    unsetenv("PULSE_SERVER");
  }
}

}  // namespace
}  // namespace zeko
