// Where the window's screenshots go, as the player's desktop names its pictures folder
// (xdg-user-dir reads $XDG_CONFIG_HOME/user-dirs.dirs), with the fallbacks.
#include "launchers/pictures_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zeko {
namespace {

namespace fs = std::filesystem;

TEST(PicturesFolder, TheDesktopsFolderElsePicturesElseHome) {
  if (system("command -v xdg-user-dir >/dev/null") != 0) GTEST_SKIP() << "no xdg-user-dir";
  struct Case {
    const char* what;
    const char* user_dirs;  // the line of user-dirs.dirs, nullptr: no file
    const char* made;       // a folder made in the home folder, nullptr: none
    const char* expected;   // relative to the home folder
  };
  const Case cases[] = {
      {"the desktop's own", "XDG_PICTURES_DIR=\"$HOME/Kuvat\"", "Kuvat", "Kuvat"},
      {"the desktop's, missing: Pictures", "XDG_PICTURES_DIR=\"$HOME/Kuvat\"", "Pictures",
       "Pictures"},
      {"set to the home folder: Pictures", "XDG_PICTURES_DIR=\"$HOME/\"", "Pictures", "Pictures"},
      {"nothing set: Pictures", nullptr, "Pictures", "Pictures"},
      {"nothing at all: home", nullptr, nullptr, ""},
  };
  const fs::path base = fs::temp_directory_path() / ("zeko_pictures_" + std::to_string(getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(base);
    const fs::path home = base / "home", config = base / "config";
    fs::create_directories(home);
    fs::create_directories(config);
    if (c.user_dirs != nullptr) std::ofstream(config / "user-dirs.dirs") << c.user_dirs << "\n";
    if (c.made != nullptr) fs::create_directories(home / c.made);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path expected = *c.expected == '\0' ? home : home / c.expected;
    EXPECT_EQ(fs::path(PicturesFolder()).lexically_normal(), expected.lexically_normal());
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace zeko
