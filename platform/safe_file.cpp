#include "platform/safe_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zeko {
namespace {

std::string WithSystemReason(const char* what, int error) {
  return std::string(what) + " (" + std::strerror(error) + ")";
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size,
                           bool sync) {
  // mkostemp creates with O_EXCL: an existing name, a link included, is never opened.
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Status::Failed(WithSystemReason("cannot be written", errno));
  // The file gets the mode an ordinary create would give it, not mkostemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);

  // The reason is kept before any clean-up can overwrite errno.
  int failure = 0;
  const char* what = "cannot be written";
  const auto* at = static_cast<const uint8_t*>(bytes);
  std::size_t left = size;
  while (left > 0 && failure == 0) {
    const ssize_t put = write(fd, at, left);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      failure = errno;
    } else if (put == 0) {
      failure = EIO;
    } else {
      at += put;
      left -= static_cast<std::size_t>(put);
    }
  }
  if (sync && failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  // rename replaces the entry itself: a link in the real name's place is replaced, never
  // followed, and the old file stays whole until the new one is complete.
  if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
    failure = errno;
    what = "cannot be replaced";
  }
  if (failure == 0) {
    if (sync) {
      const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
      const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        fsync(dir);
        close(dir);
      }
    }
    return Status::Done();
  }
  unlink(temporary.c_str());
  return Status::Failed(WithSystemReason(what, failure));
}

Status CheckReplaceable(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode)) return Status::Done();
    return Status::Failed(S_ISDIR(info.st_mode) ? "is not a file but a folder"
                                                : "is not a regular file (a device or a pipe)");
  }
  const int why = errno;
  if (why == ENOENT && lstat(path.c_str(), &info) == 0) {
    return Status::Failed("is a link to nothing");
  }
  if (why == ENOENT) return Status::Done();
  return Status::Failed(WithSystemReason("cannot be read", why));
}

Result<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                        const std::string& suffix) {
  using Moved = Result<std::filesystem::path>;
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path aside = path.string() + "." + suffix;
    if (n > 1) aside += "." + std::to_string(n);
#ifdef RENAME_NOREPLACE
    // RENAME_NOREPLACE: a name taken meanwhile, a link included, is never replaced.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      return Moved{aside, {}};
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS)
      return Moved::Failed(WithSystemReason("cannot be moved aside", errno));
#endif
    // A file system without RENAME_NOREPLACE: link takes a free name or fails.
    if (link(path.c_str(), aside.c_str()) == 0) {
      unlink(path.c_str());
      return Moved{aside, {}};
    }
    if (errno != EEXIST) return Moved::Failed(WithSystemReason("cannot be moved aside", errno));
  }
  return Moved::Failed("cannot be moved aside (too many copies kept already)");
}

ReadResult ReadFileStart(const std::filesystem::path& path, std::size_t limit) {
  ReadResult result;
  // O_NONBLOCK: a pipe in the file's place must not hold the program up at the open.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    result.missing = errno == ENOENT;
    result.error = WithSystemReason("cannot be read", errno);
    return result;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    result.error = WithSystemReason("cannot be read", errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.error = S_ISDIR(info.st_mode) ? "is not a file but a folder"
                                         : "is not a regular file (a device or a pipe)";
  } else {
    result.bytes.resize(limit);
    std::size_t have = 0;
    while (have < limit) {
      const ssize_t got = read(fd, result.bytes.data() + have, limit - have);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result.error = WithSystemReason("cannot be read", errno);
        break;
      }
      if (got == 0) break;
      have += static_cast<std::size_t>(got);
    }
    result.bytes.resize(have);
  }
  close(fd);
  if (!result.error.empty()) result.bytes.clear();
  return result;
}

}  // namespace zeko
