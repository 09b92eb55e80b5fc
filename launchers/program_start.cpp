/*
 * Carries a shared block from one program to the next across an exec. The starting side encodes
 * the block into a pipe and replaces itself with the new program, naming the pipe's read end in
 * --block-fd; the started side gets that number from ParseOptions and drains the pipe with
 * ReadBlockFromFd. The game folder's lock can travel the same way through --lock-fd, and
 * LockGameFolder then adopts it instead of taking a new one. Failures come back as text or as -1,
 * and a successful exec does not return at all.
 */
#include "launchers/program_start.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/messages/translation.h"

namespace zeko {
namespace {

// Far above any real block (names are at most 16 bytes); reading stops there.
constexpr std::size_t kMaxBlockBytes = 64 * 1024;

// Accepts digits only, so a sign or a space is refused and *fd keeps its old value. Nine digits at
// most means 999999999, which fits an int, so atoi cannot overflow.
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
    } else if (arg == "--no-blink") {
      options.no_blink = true;
      options.pass_on.push_back(arg);
    } else if (arg == "--phosphor" || arg.rfind("--phosphor=", 0) == 0) {
      if (arg == "--phosphor" && i + 1 >= argc) {
        options.error = Tr("--phosphor needs green, amber or white");
        continue;
      }
      options.phosphor = arg == "--phosphor" ? argv[++i] : arg.substr(11);
      if (options.phosphor != "green" && options.phosphor != "amber" &&
          options.phosphor != "white") {
        options.error = Tr("bad --phosphor value '{1}'", {options.phosphor});
      }
      // Both spellings are passed on as one word: "--phosphor amber" and "--phosphor=amber" reach
      // the next program alike.
      options.pass_on.push_back("--phosphor=" + options.phosphor);
    } else if (arg == "--scores" || arg.rfind("--scores=", 0) == 0) {
      if (arg == "--scores" && i + 1 >= argc) {
        options.error = Tr("--scores needs a file");
        continue;
      }
      options.scores = arg == "--scores" ? argv[++i] : arg.substr(9);
      if (options.scores.empty()) options.error = Tr("--scores needs a file");
      options.pass_on.push_back("--scores=" + options.scores);
    } else if (arg == "--block-fd" || arg.rfind("--block-fd=", 0) == 0 || arg == "--lock-fd" ||
               arg.rfind("--lock-fd=", 0) == 0) {
      // The bare prefix is enough here, because the condition above let in only the exact names
      // and their "=" forms. Neither option goes into pass_on: a descriptor number belongs to one
      // handover, and the next exec adds its own.
      const bool block = arg.rfind("--block-fd", 0) == 0;
      const std::string option = block ? "--block-fd" : "--lock-fd";
      std::string value;
      if (arg == option) {
        if (i + 1 >= argc) {
          options.error = Tr("{1} needs a descriptor number", {option});
          continue;
        }
        value = argv[++i];
      } else {
        // For "--block-fd=7" the name has 10 characters, so the value starts at index 11 and is
        // "7".
        value = arg.substr(option.size() + 1);
      }
      if (!ParseFd(value, block ? &options.block_fd : &options.lock_fd))
        options.error = Tr("bad {1} value '{2}'", {option, value});
    } else if (accept_unknown) {
      // Unknown words are kept one by one in their order, so a separate value after an unknown
      // option lands here as well, right behind it.
      options.pass_on.push_back(arg);
    } else if (options.error.empty()) {
      options.error = Tr("unknown option '{1}'", {arg});
    }
  }
  return options;
}

// Takes over the descriptor: it is closed on every way out, so the caller must not use or close it
// afterwards.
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
    // End of file arrives only when no write end of the pipe is open any more, which is why Exec
    // closes its own before starting the program.
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
    // Checked after each chunk, so the buffer can pass the limit by at most 4096 bytes; exactly
    // 65536 bytes are still accepted.
    if (bytes.size() > kMaxBlockBytes) {
      close(fd);
      return DecodeResult{std::nullopt,
                          "shared block: more than " + std::to_string(kMaxBlockBytes) + " bytes"};
    }
  }
  close(fd);
  return DecodeBlock(bytes.data(), bytes.size());
}

// An unreadable link gives an empty path, which the path form of ExecWithBlock turns into its
// error message.
std::filesystem::path SelfExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

// The descriptor stays tied to the running program's file, so execveat can start that same file
// even if its path has since been renamed or replaced. It is -1 on failure, which the descriptor
// form of ExecWithBlock reports.
int OpenSelfExecutable() { return open("/proc/self/exe", O_PATH | O_CLOEXEC); }

namespace {

// Starts the program with the block on a pipe: by path, or by descriptor when fd >= 0.
std::string Exec(const std::string& program, int fd, const SharedBlock& block,
                 const std::vector<std::string>& arguments) {
  // Encoding and writing come before the exec because nothing of this process's memory survives
  // it; the bytes waiting in the pipe do.
  const std::vector<uint8_t> bytes = EncodeBlock(block);
  int ends[2];
  // The read end must survive the exec; the write end must not.
  if (pipe(ends) != 0) return Tr("cannot make a pipe: {1}", {std::strerror(errno)});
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
      return Tr("cannot write the shared block: {1}", {why});
    }
    // A write may take only part of the block, so the next round continues behind the bytes
    // already put.
    done += static_cast<std::size_t>(put);
  }
  close(ends[1]);

  std::vector<std::string> words = {program, "--block-fd", std::to_string(ends[0])};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `words`, so the loop goes by reference and `words`
  // must not change until the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (fd >= 0) {
    // The empty path with AT_EMPTY_PATH runs the file behind the descriptor itself; `program` then
    // serves only as argv[0] and in the error text.
    execveat(fd, "", argv.data(), environ, AT_EMPTY_PATH);
  } else {
    execv(program.c_str(), argv.data());
  }
  // Reached only when the exec failed. The reason is copied before close can change errno, and
  // closing the read end keeps a failed try from leaking it.
  const std::string why = std::strerror(errno);
  close(ends[0]);
  return Tr("cannot start {1}: {2}", {program, why});
}

}  // namespace

std::string ExecWithBlock(const std::filesystem::path& program, const SharedBlock& block,
                          const std::vector<std::string>& arguments) {
  if (program.empty()) return Tr("cannot find this program's own folder (/proc/self/exe)");
  return Exec(program.string(), -1, block, arguments);
}

std::string ExecWithBlock(int program_fd, const std::string& name, const SharedBlock& block,
                          const std::vector<std::string>& arguments, int lock_fd) {
  if (program_fd < 0) return Tr("cannot start {1}: it was not held open at the start", {name});
  std::vector<std::string> words = arguments;
  // Clearing the close-on-exec flag lets the lock survive the exec, and the number is announced
  // only if that worked. A flock belongs to the open file, so it stays held throughout.
  if (lock_fd >= 0 && fcntl(lock_fd, F_SETFD, 0) == 0) {
    words.push_back("--lock-fd");
    words.push_back(std::to_string(lock_fd));
  }
  return Exec(name, program_fd, block, words);
}

// Returns the descriptor that holds the lock, which must stay open as long as the lock is wanted.
// A result of -1 with *error untouched means playing unlocked; -1 with *error set means another
// game holds the folder.
int LockGameFolder(const std::filesystem::path& folder, int inherited, std::string* error) {
  // A folder that cannot be opened or locked at all (a file system without locks) is
  // played in unlocked rather than not at all.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A restart hands its lock over; anything else under that number is not ours to keep.
  struct stat mine = {};
  struct stat handed = {};
  // The inherited descriptor is tried before the fresh one: a second open of the folder counts as
  // a separate holder, so locking `fd` would collide with the lock this restart already owns.
  // Device and inode together prove that both lead to the same folder.
  if (inherited >= 0 && fstat(fd, &mine) == 0 && fstat(inherited, &handed) == 0 &&
      mine.st_dev == handed.st_dev && mine.st_ino == handed.st_ino &&
      flock(inherited, LOCK_EX | LOCK_NB) == 0) {
    close(fd);
    // The flag was cleared for the handover; setting it again keeps the lock from leaking into
    // programs started later.
    fcntl(inherited, F_SETFD, FD_CLOEXEC);
    return inherited;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close and the path lookup may overwrite errno.
    const int why = errno;
    close(fd);
    std::error_code ec;
    const std::filesystem::path shown = std::filesystem::canonical(folder, ec);
    if (why == EWOULDBLOCK) {
      *error =
          Tr("another game is running in {1}: finish that one first, or start this one in "
             "another folder",
             {shown.string()});
    }
    return -1;
  }
  return fd;
}

std::string UsageText(const std::string& program, const std::string& purpose) {
  return Tr("Usage: {1} [--mute] [--no-blink] [--window [--aspect] [--phosphor COLOUR]]\n"
            "       [--scores FILE] [--help] [--version]\n",
            {program}) +
         purpose + "\n" +
         Tr("  --mute     no sound (Ctrl+P turns it off and on while playing)\n"
            "  --no-blink nothing blinks: blinking text stands still on a bright background\n"
            "  --window   play in a window of its own instead of the terminal\n"
            "             (Alt+Enter: full screen, Shift+F12: screenshot)\n"
            "  --aspect   in the window, stretch the screen to 4:3 as a CRT showed it\n"
            "  --phosphor green, amber or white: the monochrome screen's colour (kysmono)\n"
            "  --scores   keep the high-score table in FILE between games (a text file,\n"
            "             one \"NAME<TAB>POINTS\" line per place; games may share it)\n"
            "  --help     show this text\n"
            "  --version  show the version\n");
}

std::string VersionText(const std::string& program) {
  // ZEKO_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
  return program + " (ZEKO 7000) " ZEKO_VERSION "\n";
}

}  // namespace zeko
