#include "launchers/program_start.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zeko {
namespace {

// Far above any real block (names are at most 16 bytes); reading stops there.
constexpr std::size_t kMaxBlockBytes = 64 * 1024;

bool ParseFd(const std::string& text, int* fd) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *fd = std::atoi(text.c_str());
  return true;
}

}  // namespace

ProgramOptions ParseOptions(int argc, char** argv, bool accept_unknown) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mute") {
      options.mute = true;
      options.pass_on.push_back(arg);
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--window") {
      options.window = true;
      options.pass_on.push_back(arg);
    } else if (arg == "--aspect") {
      options.aspect = true;
      options.pass_on.push_back(arg);
    } else if (arg == "--phosphor" || arg.rfind("--phosphor=", 0) == 0) {
      if (arg == "--phosphor" && i + 1 >= argc) {
        options.error = "--phosphor needs green, amber or white";
        continue;
      }
      options.phosphor = arg == "--phosphor" ? argv[++i] : arg.substr(11);
      if (options.phosphor != "green" && options.phosphor != "amber" &&
          options.phosphor != "white") {
        options.error = "bad --phosphor value '" + options.phosphor + "'";
      }
      options.pass_on.push_back("--phosphor=" + options.phosphor);
    } else if (arg == "--block-fd" || arg.rfind("--block-fd=", 0) == 0) {
      std::string value;
      if (arg == "--block-fd") {
        if (i + 1 >= argc) {
          options.error = "--block-fd needs a descriptor number";
          continue;
        }
        value = argv[++i];
      } else {
        value = arg.substr(11);
      }
      if (!ParseFd(value, &options.block_fd))
        options.error = "bad --block-fd value '" + value + "'";
    } else if (accept_unknown) {
      options.pass_on.push_back(arg);
    } else if (options.error.empty()) {
      options.error = "unknown option '" + arg + "'";
    }
  }
  return options;
}

DecodeResult ReadBlockFromFd(int fd) {
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = std::strerror(errno);
      close(fd);
      return DecodeResult{std::nullopt, "shared block: cannot read descriptor " +
                                            std::to_string(fd) + " (" + why + ")"};
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > kMaxBlockBytes) {
      close(fd);
      return DecodeResult{std::nullopt,
                          "shared block: more than " + std::to_string(kMaxBlockBytes) + " bytes"};
    }
  }
  close(fd);
  return DecodeBlock(bytes.data(), bytes.size());
}

std::filesystem::path SelfExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

std::string ExecWithBlock(const std::filesystem::path& program, const SharedBlock& block,
                          const std::vector<std::string>& arguments) {
  if (program.empty()) return "cannot find this program's own folder (/proc/self/exe)";
  const std::vector<uint8_t> bytes = EncodeBlock(block);
  int ends[2];
  // The read end must survive the exec; the write end must not.
  if (pipe(ends) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  // A pipe holds at least 64 KiB on Linux: the whole block fits before anyone reads it.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(ends[1], bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const std::string why = std::strerror(errno);
      close(ends[0]);
      close(ends[1]);
      return "cannot write the shared block: " + why;
    }
    done += static_cast<std::size_t>(put);
  }
  close(ends[1]);

  std::vector<std::string> words = {program.string(), "--block-fd", std::to_string(ends[0])};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  const std::string why = std::strerror(errno);
  close(ends[0]);
  return "cannot start " + program.string() + ": " + why;
}

std::string UsageText(const std::string& program, const std::string& purpose) {
  return "Usage: " + program +
         " [--mute] [--window [--aspect] [--phosphor COLOUR]] [--help] [--version]\n" + purpose +
         "\n"
         "  --mute     no sound\n"
         "  --window   play in a window of its own instead of the terminal\n"
         "             (Alt+Enter: full screen, F12: screenshot)\n"
         "  --aspect   in the window, stretch the screen to 4:3 as a CRT showed it\n"
         "  --phosphor green, amber or white: the monochrome screen's colour (kysmono)\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

std::string VersionText(const std::string& program) {
  return program + " (ZEKO 7000) " ZEKO_VERSION "\n";
}

}  // namespace zeko
