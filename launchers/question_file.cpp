/*
 * Turns a path into either a playable question set or text that tells the player what is wrong.
 * ReadQuestionFile fetches the bytes and ReadQuestionSet judges them; from there CheckQuestionFile
 * prints the report, while LoadQuestionFile returns it as the error or lets TakeQuestionSet build
 * the result. Reading and judging are separate steps, so an unreadable file yields one line and a
 * faulty one a full report.
 */
#include "launchers/question_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/messages/translation.h"

namespace zeko {
namespace {

std::string Where(const std::filesystem::path& file) { return file.string() + ": "; }

// A 64-bit FNV-1a: enough to tell question sets apart by name and content.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ULL) {
  // The starting hash is a parameter so that calls can be chained: hashing one piece and then the
  // next equals hashing both joined.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
  return hash;
}

}  // namespace

Result<std::string> ReadQuestionFile(const std::filesystem::path& file) {
  const auto refused = [&file](std::string why) {
    return Result<std::string>::Failed(Where(file) + why);
  };
  // Opened without waiting, so a FIFO never blocks the start; what it is comes from
  // the open file itself, not from a look at the name beforehand.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return refused(Tr("no such file"));
    return refused(Tr("cannot be read ({1})", {std::strerror(errno)}));
  }
  struct stat st {};
  // Opening a folder read-only succeeds, so folders are caught here. If fstat fails, the zeroed
  // mode is no folder and the second message is used.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return refused(folder ? Tr("is a folder, not a question file")
                          : Tr("is not an ordinary file (a pipe or a device?)"));
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return refused(Tr("cannot be read ({1})", {std::strerror(error)}));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // Counting what was really read also covers a file that grows meanwhile. Exactly 4194304 bytes
    // still pass, and the shift in the message turns that into 4.
    if (bytes.size() > kMostQuestionFileBytes) {
      ::close(fd);
      return refused(Tr("is larger than {1} MB: no question file",
                        {std::to_string(kMostQuestionFileBytes >> 20)}));
    }
  }
  ::close(fd);
  return Result<std::string>{std::move(bytes), {}};
}

std::vector<std::string> ReportNotes(const QuestionSetReport& report) {
  std::vector<std::string> lines;
  if (report.unlisted > 0) {
    lines.push_back(Tr("... and {1} more problems", {std::to_string(report.unlisted)}));
  }
  if (report.lowered > 0) {
    lines.push_back(
        Tr("note: {1} small letters were taken as capitals, as players type answers in capitals",
           {std::to_string(report.lowered)}));
  }
  if (report.question_marks > 0) {
    lines.push_back(
        Tr("note: {1} question marks at the ends of questions were left out: the game adds one",
           {std::to_string(report.question_marks)}));
  }
  if (report.Playable()) {
    lines.push_back(Tr("{1} questions, ready to play", {std::to_string(report.set.pairs.size())}));
  } else {
    // Counts listed and unlisted problems together: 20 listed and 5 unlisted give 25 here, after a
    // first line speaking of 5 more.
    const std::size_t count = report.problems.size() + static_cast<std::size_t>(report.unlisted);
    lines.push_back(Tr("{1} problem(s): mend them and check again; the set is not played before",
                       {std::to_string(count)}));
  }
  return lines;
}

std::string QuestionReport(const std::filesystem::path& file, const QuestionSetReport& report) {
  std::string out;
  for (const BankProblem& p : report.problems) {
    out += file.string() + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
           Tr(p.reason) + "\n";
  }
  for (const std::string& line : ReportNotes(report)) out += Where(file) + line + "\n";
  return out;
}

// Returns 1 for an unreadable file as well as for an unplayable set; both explanations go to
// `out`.
int CheckQuestionFile(const std::filesystem::path& file, std::FILE* out) {
  const Result<std::string> bytes = ReadQuestionFile(file);
  if (!bytes) {
    std::fprintf(out, "%s\n", bytes.error.c_str());
    return 1;
  }
  const QuestionSetReport report = ReadQuestionSet(*bytes.value);
  std::fputs(QuestionReport(file, report).c_str(), out);
  return report.Playable() ? 0 : 1;
}

Result<LoadedQuestions> LoadQuestionFile(const std::filesystem::path& file) {
  Result<std::string> bytes = ReadQuestionFile(file);
  if (!bytes) return Result<LoadedQuestions>::Failed(bytes.error);
  QuestionSetReport report = ReadQuestionSet(*bytes.value);
  if (!report.Playable()) return Result<LoadedQuestions>::Failed(QuestionReport(file, report));
  return Result<LoadedQuestions>{TakeQuestionSet(std::move(report), file, *bytes.value), {}};
}

// Expects a playable report and empties it by moving its set out. `bytes` must be the content the
// report was made from, since the suffix is derived from it.
LoadedQuestions TakeQuestionSet(QuestionSetReport&& report, const std::filesystem::path& file,
                                std::string_view bytes) {
  auto set = std::make_shared<QuestionSet>(std::move(report.set));
  // Cut after the conversion, because CP437 has one byte per character; cutting UTF-8 at 40 bytes
  // could split a letter.
  if (set->name.empty()) set->name = Utf8ToCp437(file.filename().string()).substr(0, 40);
  char suffix[20];
  // The name is hashed first, closed by a zero byte so that name and content cannot run together.
  // Folders are left out: a moved file keeps its suffix, while a renamed or edited one gets
  // another. Dash, 16 digits and terminator need 18 of the 20 bytes.
  std::snprintf(
      suffix, sizeof suffix, "-%016llx",
      static_cast<unsigned long long>(Fnv1a(bytes, Fnv1a(file.filename().string() + '\0'))));
  return LoadedQuestions{std::move(set), suffix};
}

}  // namespace zeko
