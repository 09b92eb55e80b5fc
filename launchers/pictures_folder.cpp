/*
 * Tries the desktop's own answer first and then folders under HOME. Candidates are tested on disk,
 * except the last two answers, HOME itself and ".", which are returned unchecked.
 */
#include "launchers/pictures_folder.h"

#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace zeko {
namespace {

// What `xdg-user-dir PICTURES` prints, or empty when it cannot be run.
std::string XdgPicturesDir() {
  FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r");
  if (pipe == nullptr) return "";
  std::string out;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) out += chunk;
  const int status = pclose(pipe);
  // A shell that cannot find the command exits with 127, so that case ends here too, and output
  // from a failed run is dropped.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string PicturesFolder() {
  const char* home_value = std::getenv("HOME");
  const std::string home = home_value != nullptr ? home_value : "";
  std::error_code ec;
  const std::string xdg = XdgPicturesDir();
  // With HOME unset, IsFolder is false and the comparison is skipped, so a valid xdg folder still
  // wins.
  if (!xdg.empty() && IsFolder(xdg) &&
      !(IsFolder(home) && std::filesystem::equivalent(xdg, home, ec))) {
    return xdg;
  }
  if (home.empty()) return ".";
  if (IsFolder(std::filesystem::path(home) / "Pictures")) return home + "/Pictures";
  return home;
}

}  // namespace zeko
