#include "launchers/hand_over.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/messages/translation.h"

namespace zeko {
namespace {

// Far above any real block (names are at most 16 bytes); reading stops there.
constexpr std::size_t kMaxBlockBytes = 64 * 1024;

}  // namespace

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

int OpenSelfExecutable() { return open("/proc/self/exe", O_PATH | O_CLOEXEC); }

namespace {

// Starts the program with the block on a pipe: by path, or by descriptor when fd >= 0.
std::string Exec(const std::string& program, int fd, const SharedBlock& block,
                 const std::vector<std::string>& arguments) {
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
    done += static_cast<std::size_t>(put);
  }
  close(ends[1]);

  std::vector<std::string> words = {program, "--block-fd", std::to_string(ends[0])};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (fd >= 0) {
    execveat(fd, "", argv.data(), environ, AT_EMPTY_PATH);
  } else {
    execv(program.c_str(), argv.data());
  }
  const std::string why = std::strerror(errno);
  close(ends[0]);
  return Tr("cannot start {1}: {2}", {program, why});
}

}  // namespace

namespace {

// The arguments, and the folder's lock handed on (kept open across the exec).
std::vector<std::string> WithLock(const std::vector<std::string>& arguments, int lock_fd) {
  std::vector<std::string> words = arguments;
  if (lock_fd >= 0 && fcntl(lock_fd, F_SETFD, 0) == 0) {
    words.push_back("--lock-fd");
    words.push_back(std::to_string(lock_fd));
  }
  return words;
}

}  // namespace

std::string ExecWithBlock(const std::filesystem::path& program, const SharedBlock& block,
                          const std::vector<std::string>& arguments, int lock_fd) {
  if (program.empty()) return Tr("cannot find this program's own folder (/proc/self/exe)");
  return Exec(program.string(), -1, block, WithLock(arguments, lock_fd));
}

std::string ExecWithBlock(int program_fd, const std::string& name, const SharedBlock& block,
                          const std::vector<std::string>& arguments, int lock_fd) {
  if (program_fd < 0) return Tr("cannot start {1}: it was not held open at the start", {name});
  return Exec(name, program_fd, block, WithLock(arguments, lock_fd));
}

namespace {

// ZEKO_COMMAND when it is a plain name: it is printed before every line.
std::optional<std::string> CommandFromEnvironment() {
  const char* named = std::getenv("ZEKO_COMMAND");
  if (named == nullptr || *named == '\0') return std::nullopt;
  const std::string name = named;
  if (name.size() > 64) return std::nullopt;
  for (const unsigned char c : name) {
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  }
  return name;
}

}  // namespace

std::string CommandName(const std::string& fallback) {
  return CommandFromEnvironment().value_or(fallback);
}

bool FolderChosenForPlayer() { return CommandFromEnvironment().has_value(); }

Result<FolderLock> LockGameFolder(const std::filesystem::path& folder, int inherited,
                                  bool chosen_for_player) {
  using Locked = Result<FolderLock>;
  // A file in the folder, so that a folder one may write but not read (mode 0311) is
  // locked as well; where no file can be made the folder itself, opened to read.
  const std::filesystem::path file = folder / kGameLockName;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EACCES) fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The folder as the player knows it, worked out only for a line that names it.
  const auto shown = [&folder] {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::canonical(folder, ec);
    return ec ? folder.string() : whole.string();
  };
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    return Locked{FolderLock{-1, Tr("cannot lock the game folder {1} ({2}): another game "
                                    "started there would overwrite this one's saved screens",
                                    {shown(), why})},
                  {}};
  }
  // A restart hands its lock over; anything else under that number is not ours to keep.
  struct stat mine = {};
  struct stat handed = {};
  if (inherited >= 0 && fstat(fd, &mine) == 0 && fstat(inherited, &handed) == 0 &&
      mine.st_dev == handed.st_dev && mine.st_ino == handed.st_ino &&
      flock(inherited, LOCK_EX | LOCK_NB) == 0) {
    close(fd);
    fcntl(inherited, F_SETFD, FD_CLOEXEC);
    return Locked{FolderLock{inherited, ""}, {}};
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    close(fd);
    if (why == EWOULDBLOCK) {
      return Locked::Failed(
          chosen_for_player
              ? Tr("another game is running in {1}: finish that one first", {shown()})
              : Tr("another game is running in {1}: finish that one first, or start this one "
                   "in another folder",
                   {shown()}));
    }
    // A file system without locks: played in unlocked rather than not at all.
    return Locked{FolderLock{-1, Tr("cannot lock the game folder {1} ({2}): another game "
                                    "started there would overwrite this one's saved screens",
                                    {shown(), std::strerror(why)})},
                  {}};
  }
  return Locked{FolderLock{fd, ""}, {}};
}

}  // namespace zeko
