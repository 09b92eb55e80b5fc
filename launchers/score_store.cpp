#include "launchers/score_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/score_file.h"
#include "platform/messages/translation.h"
#include "platform/safe_file.h"

namespace zeko {
namespace {

// Far above ten lines of names and numbers; a bigger file is not a score table.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// `english` names the file as {1} and the system's reason as {2}.
std::string Why(const char* english, const std::filesystem::path& file) {
  const std::string reason = std::strerror(errno);
  return Tr(english, {file.string(), reason});
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Holds FILE.lock exclusively while alive: games that merge at the same time take turns.
class ScoreLock {
 public:
  explicit ScoreLock(const std::filesystem::path& file)
      : fd_(open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                 0644)) {
    if (fd_.get() < 0) {
      error_ = Why("cannot open the lock of {1}: {2}", file);
      return;
    }
    while (flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = Why("cannot lock {1}: {2}", file);
        return;
      }
    }
  }
  const std::string& error() const { return error_; }

 private:
  Fd fd_;
  std::string error_;
};

enum class ReadOutcome { kRead, kMissing, kDamaged, kUnreadable };

ReadOutcome ReadTable(const std::filesystem::path& file, SharedBlock* block, std::string* why) {
  const ReadResult read = ReadFileStart(file, kMaxFileBytes + 1);
  if (read.missing) return ReadOutcome::kMissing;
  if (!read.error.empty()) {
    *why = file.string() + " " + read.error;
    return ReadOutcome::kUnreadable;
  }
  if (read.bytes.size() > kMaxFileBytes) {
    *why = Tr("more than {1} bytes", {std::to_string(kMaxFileBytes)});
    return ReadOutcome::kDamaged;
  }
  Result<SharedBlock, Reason> table = ParseScoreFile(
      std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
      *block);
  if (!table) {
    *why = Tr(table.error);
    return ReadOutcome::kDamaged;
  }
  *block = *table.value;
  return ReadOutcome::kRead;
}

// The table written whole and synced: a crash never leaves half of it.
std::string WriteTable(const std::filesystem::path& file, const SharedBlock& block) {
  const std::string text = FormatScoreFile(block);
  const std::string error = WriteFileAtomically(file, text.data(), text.size(), true);
  return error.empty() ? "" : file.string() + " " + error;
}

// Reads the table under the lock; a damaged file is moved aside and the block's own
// table written in its place. Returns "" or one line.
std::string ReadOrRepair(const std::filesystem::path& file, SharedBlock* block) {
  std::string why;
  switch (ReadTable(file, block, &why)) {
    case ReadOutcome::kRead:
      return "";
    case ReadOutcome::kMissing: {
      const std::string written = WriteTable(file, *block);
      return written.empty() ? "" : Tr("high scores: {1}", {written});
    }
    case ReadOutcome::kUnreadable:
      return Tr("high scores: {1}", {why});
    case ReadOutcome::kDamaged:
      break;
  }
  const std::string aside = file.string() + ".damaged";
  if (rename(file.c_str(), aside.c_str()) != 0) {
    const std::string moved = Why("cannot move it aside to {1}: {2}", aside);
    return Tr("high scores: {1} is damaged ({2}) and {3}", {file.string(), why, moved});
  }
  const std::string written = WriteTable(file, *block);
  const std::string notice =
      Tr("high scores: {1} was damaged ({2}); kept as {3}, starting from the default table",
         {file.string(), why, aside});
  return written.empty() ? notice : notice + "; " + written;
}

}  // namespace

std::string LoadScores(const std::filesystem::path& file, SharedBlock* block) {
  const ScoreLock lock(file);
  if (!lock.error().empty()) return Tr("high scores: {1}", {lock.error()});
  return ReadOrRepair(file, block);
}

std::string MergeScore(const std::filesystem::path& file, const std::string& name, double points,
                       SharedBlock* table, const std::function<void(SharedBlock&)>& sort) {
  const ScoreLock lock(file);
  if (!lock.error().empty()) return Tr("high scores: {1}", {lock.error()});
  std::string problem = ReadOrRepair(file, table);
  const SharedBlock before = *table;
  table->HighScoreNames[kScorePlaces + 1] = name;
  table->HighScorePoints[kScorePlaces + 1] = points;
  sort(*table);
  bool changed = false;
  for (std::size_t i = 1; i <= kScorePlaces; ++i) {
    changed = changed || table->HighScoreNames[i] != before.HighScoreNames[i] ||
              table->HighScorePoints[i] != before.HighScorePoints[i];
  }
  if (changed) {
    const std::string written = WriteTable(file, *table);
    if (!written.empty()) problem = Tr("high scores: {1}", {written});
  }
  return problem;
}

}  // namespace zeko
