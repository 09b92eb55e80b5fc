// The programs with --window end to end on a virtual X server, driven by real X key
// events: Shift+F12 pictures the title screen exactly as the renderer draws it, Ctrl+C in
// the window ends the program the way Ctrl+C ends it in a terminal, the mono
// launcher's window options reach kysmain, and the window's tune goes to ALSA.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/vga/png_file.h"
#include "platform/vga/vga_renderer.h"
#include "screen/screen_files.h"
#include "tests/test_support.h"
#include "tests/tone_analysis.h"
#include "tests/window_display.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

bool Xdotool(const std::string& args) {
  return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// Waits up to `seconds` for a file to appear, and for the writer to finish it.
bool WaitForFile(const fs::path& path, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    if (fs::exists(path, ec) && ReadPng(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A program of the game folder started in `folder` with its window open and focused,
// for a player whose home (in that folder) has a Pictures folder and no desktop
// settings: the screenshots go there, not into the game folder.
class WindowProgram {
 public:
  WindowProgram(const fs::path& folder, const std::vector<std::string>& argv)
      : pictures_(folder / "home" / "Pictures") {
    for (const char* name : {"kysmain", "kyscolor", "kysmono", "zeko_sdl.so"}) {
      fs::copy_file(fs::path(ZEKO_GAME_DIR) / name, folder / name,
                    fs::copy_options::overwrite_existing);
    }
    fs::create_directories(pictures_);
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      setenv("HOME", (folder / "home").c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      if (chdir(folder.c_str()) != 0) _exit(127);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~WindowProgram() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Waits for the window and gives it the keyboard focus.
  ::testing::AssertionResult Shown() {
    for (int i = 0; i < 100; ++i) {
      if (Xdotool("search --sync --onlyvisible --name 'ZEKO 7000' windowfocus --sync")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the title is up
        return ::testing::AssertionSuccess();
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return ::testing::AssertionFailure() << "the program ended at once, status " << status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ::testing::AssertionFailure() << "no window named ZEKO 7000";
  }

  // Presses Shift+F12 and reads the picture it writes.
  std::optional<Image> Screenshot(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "zeko7000-%04d.png", number);
    if (!Xdotool("key shift+F12") || !WaitForFile(pictures_ / name, 10)) return std::nullopt;
    return ReadPng(pictures_ / name).value;
  }

  // Ctrl+C in the window; the exit status, or -1 when the program did not end.
  int CtrlC() {
    if (!Xdotool("key ctrl+c")) return -1;
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

 private:
  fs::path pictures_;
  pid_t pid_ = -1;
};

class WindowKysmain : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::VirtualDisplay::Get().Ready()) GTEST_SKIP() << "no X display and no Xvfb to start";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    title_.CopyScreenFiles();
    LoadScreen(title_.g(), "SCMN.000");  // the page the title screen file puts up
  }
  test::SimRun title_;
};

TEST_F(WindowKysmain, ShiftF12PicturesTheTitleAndCtrlCEndsTheProgram) {
  WindowProgram program(title_.folder, {"./kysmain", "--window", "--mute"});
  ASSERT_TRUE(program.Shown());
  const auto shot = program.Screenshot(1);
  ASSERT_TRUE(shot) << "Shift+F12 wrote no screenshot";
  const Viewport v = FitPage(shot->width, shot->height, false);
  const int k = v.w / kScreenWidth;
  ASSERT_GE(k, 1);
  // Either blink phase may have been on the screen.
  const Image shown = RenderPage(title_.machine.Page(), true, {});
  const Image hidden = RenderPage(title_.machine.Page(), false, {});
  int differing = 0;
  for (int y = 0; y < v.h; ++y) {
    for (int x = 0; x < v.w; ++x) {
      const Rgb got = shot->At(v.x + x, v.y + y);
      if (!(got == shown.At(x / k, y / k)) && !(got == hidden.At(x / k, y / k))) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "the window's title screen differs from the rendered page";

  const int status = program.CtrlC();
  ASSERT_NE(status, -1) << "kysmain did not end on Ctrl+C";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
}

TEST_F(WindowKysmain, MonoLauncherHandsPhosphorAndAspectOnToTheWindow) {
  WindowProgram program(title_.folder,
                        {"./kysmono", "--window", "--phosphor", "amber", "--aspect", "--mute"});
  ASSERT_TRUE(program.Shown());
  const auto shot = program.Screenshot(1);
  ASSERT_TRUE(shot) << "Shift+F12 wrote no screenshot";
  // The window opens at a whole multiple of 720 x 540 (4:3) instead of 720 x 400.
  EXPECT_EQ(shot->width * 3, shot->height * 4) << shot->width << "x" << shot->height;
  const Viewport v = FitPage(shot->width, shot->height, true);
  // Only black and the two amber brightnesses, and both of those, in the picture.
  const Rgb normal = PhosphorColor(Phosphor::Amber, false),
            intense = PhosphorColor(Phosphor::Amber, true);
  int normal_seen = 0, intense_seen = 0, other = 0;
  for (int y = v.y; y < v.y + v.h; ++y) {
    for (int x = v.x; x < v.x + v.w; ++x) {
      const Rgb c = shot->At(x, y);
      normal_seen += c == normal;
      intense_seen += c == intense;
      other += !(c == normal) && !(c == intense) && !(c == Rgb{});
    }
  }
  EXPECT_GT(normal_seen, 0);
  EXPECT_GT(intense_seen, 0);
  EXPECT_EQ(other, 0);
  EXPECT_NE(program.CtrlC(), -1);
}

// Sets an environment variable (null: unsets it) for the programs a test starts, and
// puts back what was there.
class EnvFor {
 public:
  EnvFor(const char* name, const char* value) : name_(name) {
    const char* was = std::getenv(name);
    if (was != nullptr) was_ = was;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvFor() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvFor(const EnvFor&) = delete;
  EnvFor& operator=(const EnvFor&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

TEST_F(WindowKysmain, TheWindowPlaysThroughAlsaAsTheTerminalDoes) {
  // ALSA's default device is a file here; SDL's disk driver, were SDL to play, would
  // write another. The title tune goes to ALSA's.
  const fs::path alsa_file = title_.folder / "alsa.raw", sdl_file = title_.folder / "sdl.raw";
  const fs::path conf = title_.folder / "alsa.conf";
  test::WriteAlsaFileDevice(conf, alsa_file);
  const EnvFor alsa("ALSA_CONFIG_PATH", conf.c_str());
  const EnvFor sdl("SDL_AUDIODRIVER", nullptr);
  const EnvFor disk("SDL_DISKAUDIOFILE", sdl_file.c_str());
  WindowProgram program(title_.folder, {"./kysmain", "--window"});
  ASSERT_TRUE(program.Shown());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_NE(program.CtrlC(), -1);
  EXPECT_FALSE(fs::exists(sdl_file));
  const auto heard = test::FindTones(test::ReadPcm16File(alsa_file), 48000, 0.05f, 48);
  ASSERT_FALSE(heard.empty());
  EXPECT_GT(heard.front().frequency, 50);  // a square wave, not a click
}

}  // namespace
}  // namespace zeko
