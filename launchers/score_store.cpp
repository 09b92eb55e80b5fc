#include "launchers/score_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "formats/score_file.h"
#include "platform/cp437.h"
#include "platform/messages/translation.h"
#include "platform/safe_file.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// Far above ten lines of names and numbers; a bigger file is not a score table.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string Lock(const fs::path& file) { return file.string() + ".lock"; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

 private:
  int fd_;
};

// Why FILE.lock was not taken: another program holds it (it may be free next time), or
// it cannot be had at all (no folder, a read-only file system, a planted link).
struct LockProblem {
  bool held = false;
  std::string line;
};

// Takes FILE.lock exclusively, so that games merging at the same time take turns;
// waits for another game's merge at most kScoreLockSeconds, never in the kernel, so a
// lock held for ever only costs that long. Gives the descriptor holding it.
Result<int, LockProblem> TakeLock(const fs::path& file) {
  using Taken = Result<int, LockProblem>;
  const std::string lock = Lock(file);
  int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  int failure = errno;
  // A lock that exists is enough read-only (a read-only file system); where there is
  // none, the first reason is the one to tell.
  if (fd < 0 && failure != ENOENT && failure != ELOOP) {
    fd = open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) failure = errno;
  }
  if (fd < 0) {
    const std::string why = std::strerror(failure);
    return Taken::Failed({false, Tr("cannot open the lock of {1}: {2}", {file.string(), why})});
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Taken::Failed({false, Tr("cannot open the lock of {1}: {2}",
                                    {file.string(), Tr("it is not a regular file")})});
  }
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kScoreLockSeconds);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    if (why == EWOULDBLOCK && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (why == EINTR) continue;
    close(fd);
    if (why == EWOULDBLOCK) {
      return Taken::Failed({true, Tr("{1} is held by another program", {lock})});
    }
    return Taken::Failed({false, Tr("cannot lock {1}: {2}", {file.string(), std::strerror(why)})});
  }
  return Taken{fd, {}};
}

enum class Found { kTable, kNothing, kDamaged, kNotATable };

struct OnDisk {
  Found found = Found::kNothing;
  ReadScores read;
  std::string why;  // what is wrong with a damaged file or one that is not a table
};

// What the file holds. The error (the file and why) is a file that cannot be read at all.
Result<OnDisk> ReadTable(const fs::path& file, const SharedBlock& base) {
  const ReadResult bytes = ReadFileStart(file, kMaxFileBytes + 1);
  OnDisk disk;
  if (bytes.missing) return Result<OnDisk>{disk, {}};
  if (!bytes.error.empty()) {
    return Result<OnDisk>::Failed(file.string() + " " + bytes.error);
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.bytes.data()),
                              bytes.bytes.size());
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return Result<OnDisk>{disk, {}};  // an empty file (touch FILE) is a table to start
  }
  if (text.size() > kMaxFileBytes) {
    disk.found = Found::kNotATable;
    disk.why = Tr("more than {1} bytes", {std::to_string(kMaxFileBytes)});
    return Result<OnDisk>{disk, {}};
  }
  Result<ReadScores, Reason> table = ParseScoreFile(text, base);
  if (table) {
    disk.found = Found::kTable;
    disk.read = *table.value;
  } else {
    disk.found = LooksLikeScoreFile(text) ? Found::kDamaged : Found::kNotATable;
    disk.why = Tr(table.error);
  }
  return Result<OnDisk>{disk, {}};
}

// The table written whole and synced: a crash never leaves half of it.
Status WriteTable(const fs::path& file, const SharedBlock& block) {
  const std::string text = FormatScoreFile(block);
  const Status written = WriteFileAtomically(file, text.data(), text.size(), true);
  if (!written) return Status::Failed(file.string() + " " + written.error);
  return Status::Done();
}

std::string NewerNotice(const fs::path& file) {
  return Tr(
      "high scores: {1} was written by a newer version of the game: shown, but this "
      "game's entries are not kept in it",
      {file.string()});
}

// Reads the table (under the lock, when it could be had); nothing, or a damaged file
// moved aside, is replaced by `base`'s table. The error (the file and why) is a file that
// is not ours to replace or cannot be read: nothing is kept in it.
Result<KeptTable> ReadOrRepair(const fs::path& file, const SharedBlock& base) {
  using Kept = Result<KeptTable>;
  Result<OnDisk> disk = ReadTable(file, base);
  if (!disk) return Kept::Failed(disk.error);
  switch (disk.value->found) {
    case Found::kTable: {
      const ReadScores& read = disk.value->read;
      return Kept{KeptTable{read.block, !read.newer, read.newer ? NewerNotice(file) : ""}, {}};
    }
    case Found::kNothing: {
      const Status written = WriteTable(file, base);
      if (!written) return Kept::Failed(written.error);
      return Kept{KeptTable{base, true, ""}, {}};
    }
    case Found::kNotATable:
      return Kept::Failed(Tr("{1} is not a high-score table ({2}); it is left as it is",
                             {file.string(), disk.value->why}));
    case Found::kDamaged:
      break;
  }
  const Result<fs::path> aside = MoveAside(file, "damaged");
  if (!aside) {
    return Kept::Failed(
        Tr("{1} is damaged ({2}) and {3}", {file.string(), disk.value->why, aside.error}));
  }
  std::string notice =
      Tr("high scores: {1} was damaged ({2}); kept as {3}, starting from the default table",
         {file.string(), disk.value->why, aside.value->string()});
  const Status written = WriteTable(file, base);
  if (!written) notice += "; " + written.error;
  return Kept{KeptTable{base, true, notice}, {}};
}

// Checked before anything is made beside the file: a device, a pipe, a folder or a file
// that never was a table gets no FILE.lock next to it (/dev/null.lock) and is never
// replaced. The error: the file and why.
Status CheckOurs(const fs::path& file, const SharedBlock& base) {
  if (const Status replaceable = CheckReplaceable(file); !replaceable) {
    return Status::Failed(file.string() + " " + replaceable.error);
  }
  const Result<OnDisk> disk = ReadTable(file, base);
  if (!disk) return Status::Failed(disk.error);
  if (disk.value->found == Found::kNotATable) {
    return Status::Failed(Tr("{1} is not a high-score table ({2}); it is left as it is",
                             {file.string(), disk.value->why}));
  }
  return Status::Done();
}

}  // namespace

Result<KeptTable> LoadScores(const fs::path& file, const SharedBlock& base) {
  using Kept = Result<KeptTable>;
  const auto not_kept = [](const std::string& why) {
    return Kept::Failed(Tr("high scores are not kept: {1}", {why}));
  };
  if (const Status ours = CheckOurs(file, base); !ours) return not_kept(ours.error);
  const Result<int, LockProblem> lock = TakeLock(file);
  const Fd held(lock ? *lock.value : -1);
  if (lock) {
    Result<KeptTable> read = ReadOrRepair(file, base);
    return read ? read : not_kept(read.error);
  }
  // Without the lock the table is still read (it is only ever replaced whole), but
  // nothing is repaired or created.
  Result<OnDisk> disk = ReadTable(file, base);
  if (!disk) return not_kept(disk.error);
  const bool readable = disk.value->found == Found::kTable;
  KeptTable kept{readable ? disk.value->read.block : base, lock.error.held, ""};
  if (readable && disk.value->read.newer) {
    kept.writable = false;
    kept.notice = NewerNotice(file) + "; " + lock.error.line;
  } else if (lock.error.held) {
    kept.notice =
        Tr("high scores: {1}; the table was read without waiting for it", {lock.error.line});
  } else {
    kept.notice = Tr("high scores are not kept: {1}", {lock.error.line});
  }
  return Kept{kept, {}};
}

Result<KeptTable> MergeScore(const fs::path& file, const std::string& name, double points,
                             const SharedBlock& known,
                             const std::function<void(SharedBlock&)>& sort) {
  using Kept = Result<KeptTable>;
  const auto with_entry = [&](SharedBlock table) {
    table.HighScoreNames[kScorePlaces + 1] = name;
    table.HighScorePoints[kScorePlaces + 1] = points;
    sort(table);
    return table;
  };
  const std::string shown_name = Cp437ToUtf8(name);
  const auto not_kept = [&](const std::string& why) {
    return Tr("high scores: the entry of {1} was not kept: {2}", {shown_name, why});
  };
  if (const Status ours = CheckOurs(file, known); !ours) return Kept::Failed(not_kept(ours.error));
  const Result<int, LockProblem> lock = TakeLock(file);
  if (!lock) return Kept::Failed(not_kept(lock.error.line));
  const Fd held(*lock.value);

  Result<KeptTable> read = ReadOrRepair(file, known);
  if (!read) return Kept::Failed(not_kept(read.error));
  KeptTable kept = *read.value;
  const SharedBlock before = kept.block;
  kept.block = with_entry(kept.block);
  if (!kept.writable) return Kept{kept, {}};
  if (!FitsScoreFile(points)) {
    kept.notice = not_kept(Tr("the points do not fit in the table"));
    return Kept{kept, {}};
  }
  bool changed = false;
  for (std::size_t i = 1; i <= kScorePlaces; ++i) {
    changed = changed || kept.block.HighScoreNames[i] != before.HighScoreNames[i] ||
              kept.block.HighScorePoints[i] != before.HighScorePoints[i];
  }
  if (changed) {
    const Status written = WriteTable(file, kept.block);
    if (!written) {
      const std::string line = not_kept(written.error);
      kept.notice = kept.notice.empty() ? line : kept.notice + "; " + line;
    }
  }
  return Kept{kept, {}};
}

}  // namespace zeko
