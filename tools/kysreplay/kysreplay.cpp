// kysreplay: runs the real main-program flow on the simulated machine under a
// script, in virtual time, and checks or prints what the page shows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/json_text.h"
#include "formats/question_set.h"
#include "formats/replay_script.h"
#include "game/main_flow.h"
#include "launchers/options.h"
#include "platform/cp437.h"
#include "platform/sim/sim_machine.h"
#include "screen/console.h"
#include "tools/kysreplay/page_png.h"

namespace zeko {
namespace {

struct Stop {};  // unwinds the program when the script is done

std::string Json(const std::string& cp437) { return JsonString(Cp437ToUtf8(cp437)); }

// 17 significant digits are enough to read the same double back. The price is that 0.1 prints as
// 0.10000000000000001.
std::string Num(double v) {
  std::ostringstream o;
  o.precision(17);
  o << v;
  return o.str();
}

// Steps through the script from inside the running program: the machine's tick hook calls Tick,
// which carries out commands until one must wait, then returns so that the program can go on. pc_
// is the current command, and started_ and began_ belong to that command alone. Output asked for
// by the script goes to stdout, failures to stderr.
class Replay {
 public:
  Replay(std::vector<ReplayCommand> commands, SimMachine& machine)
      : commands_(std::move(commands)), machine_(machine) {}

  // The pointer is borrowed and null until the program hands over its game, so commands that read
  // the game test it first.
  void SetGame(Game* g) { game_ = g; }
  bool Failed() const { return failed_; }

  // Runs commands until one has to wait for the program; throws Stop at the end.
  void Tick() {
    // A Tick entered while another is still running returns at once, so a command cannot be
    // started again from within itself.
    if (in_tick_) return;
    in_tick_ = true;
    // A destructor clears the flag because Tick is also left by throwing Stop, not only by
    // returning.
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{in_tick_};
    for (;;) {
      // Running off the end of the script stops the program just as an explicit end command does.
      if (pc_ >= commands_.size()) throw Stop{};
      const ReplayCommand& c = commands_[pc_];
      // pc_ and started_ stay as they are here, so the next Tick tries the same command again with
      // its first start time.
      if (!Run(c)) return;  // still waiting
      ++pc_;
      started_ = false;
    }
  }

 private:
  using K = ReplayCommand::Kind;

  // Characters sit at every second byte of the page, with the attributes between them, hence the
  // step of 2 * i. Text that would run past the visible page does not match; an empty text matches
  // anywhere.
  bool Shows(int row, int column, const std::string& text) const {
    const TextPage& page = machine_.Page();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int offset = CellOffset(row, column) + static_cast<int>(2 * i);
      if (offset >= kVisibleBytes) return false;
      if (page.bytes[static_cast<std::size_t>(offset)] != static_cast<uint8_t>(text[i]))
        return false;
    }
    return true;
  }

  // Records the failure and returns, so the script goes on and one run can show several failures.
  // A caller that wants to stop has to throw Stop itself.
  void Fail(const ReplayCommand& c, const std::string& why) {
    failed_ = true;
    std::cerr << "kysreplay: line " << c.line << ": " << why << "\n";
    PrintScreen(std::cerr);
  }

  void PrintScreen(std::ostream& out) const {
    const TextPage& page = machine_.Page();
    for (int row = 1; row <= kRows; ++row) {
      std::string line;
      for (int col = 1; col <= kColumns; ++col) line += GlyphUtf8(page.Char(row, col));
      out << line << "\n";
    }
  }

  // Queues one key per character. The Key command instead passes its whole text as a single key,
  // which may be longer than one byte.
  void Push(const std::string& cp437) {
    for (char ch : cp437) machine_.Keys().PushExact(std::string(1, ch));
  }

  // Returns true when the command is done and false when it has to be tried again on a later tick.
  // Time limits count from the first try, not from the start of the script.
  bool Run(const ReplayCommand& c) {
    const double now = machine_.Now();
    if (!started_) {
      started_ = true;
      began_ = now;
    }
    switch (c.kind) {
      case K::Wait:
        // The small allowance absorbs rounding in the clock: from 0.2 to 0.3 the difference comes
        // out as 0.09999999999999998, and a wait of 0.1 would otherwise last one tick too long.
        return now - began_ >= c.seconds - 1e-9;
      case K::Until:
        // The page is looked at before the time, so text that appears on the very tick the limit
        // runs out still counts.
        if (Shows(c.row, c.column, c.text)) return true;
        if (now - began_ > c.seconds) {
          Fail(c, "until: the page did not show \"" + Cp437ToUtf8(c.text) + "\" at " +
                      std::to_string(c.row) + "," + std::to_string(c.column) + " within " +
                      Num(c.seconds) + " s");
          // Unlike a failed expect, a timeout ends the run. Fail has already set failed_, so the
          // exit status is still 1.
          throw Stop{};
        }
        return false;
      case K::Type:
        Push(c.text);
        return true;
      case K::Key:
        for (int i = 0; i < c.number; ++i) machine_.Keys().PushExact(c.text);
        return true;
      case K::Answer:
        // Queues just the characters of the answer, with no key after them. Without a game the
        // command does nothing and counts as done.
        if (game_) Push(game_->state.CorrectAnswer);
        return true;
      case K::Expect:
        // Looks once, without waiting; a page that is still being drawn needs an until first.
        if (!Shows(c.row, c.column, c.text)) {
          Fail(c, "expect: the page does not show \"" + Cp437ToUtf8(c.text) + "\" at " +
                      std::to_string(c.row) + "," + std::to_string(c.column));
        }
        return true;
      case K::ExpectAttr: {
        const int attr = machine_.Page().Attr(c.row, c.column);
        if (attr != c.number) {
          Fail(c, "expect-attr: the attribute at " + std::to_string(c.row) + "," +
                      std::to_string(c.column) + " is " + std::to_string(attr) + ", not " +
                      std::to_string(c.number));
        }
        return true;
      }
      case K::Screen:
        PrintScreen(std::cout);
        return true;
      case K::Attrs:
        PrintAttrs();
        return true;
      case K::State:
        PrintState();
        return true;
      case K::Notes:
        PrintNotes();
        return true;
      case K::Png:
        // A mono run (VideoSegment 0xB000) in the monochrome adapter's green.
        WritePagePng(machine_.Page(), game_ && SegmentOf(game_->state.block) == 0xB000, c.text);
        return true;
      case K::Spoken:
        for (const std::string& text : TakeSpoken()) std::cout << Cp437ToUtf8(text) << "\n";
        return true;
      case K::Said:
        CheckSaid(c);
        return true;
      case K::Silent:
        // Takes the announcements as well as checking them, so a later said or spoken does not see
        // them again. Only the first one is named in the message.
        if (const std::vector<std::string> more = TakeSpoken(); !more.empty()) {
          Fail(c, "silent: \"" + Cp437ToUtf8(more.front()) + "\" was announced");
        }
        return true;
      case K::End:
        throw Stop{};
    }
    return true;
  }

  // The announcements made since the last `spoken` or `said` took them.
  std::vector<std::string> TakeSpoken() {
    const AnnouncementLog& log = machine_.Spoken();
    const std::vector<std::string>& said = log.Said();
    // spoken_taken_ counts from the start of the run, while the log's index 0 is the oldest entry
    // still kept. With 10 taken and 4 dropped, the next one is at index 6.
    const std::size_t i = spoken_taken_ > log.Dropped() ? spoken_taken_ - log.Dropped() : 0;
    std::vector<std::string> out(
        said.begin() + static_cast<std::ptrdiff_t>(std::min(i, said.size())), said.end());
    spoken_taken_ = log.Dropped() + said.size();
    return out;
  }

  // The next announcement not yet taken must be this text: in this order, once.
  void CheckSaid(const ReplayCommand& c) {
    const AnnouncementLog& log = machine_.Spoken();
    const std::vector<std::string>& said = log.Said();
    const std::size_t i = spoken_taken_ > log.Dropped() ? spoken_taken_ - log.Dropped() : 0;
    if (i >= said.size()) {
      Fail(c, "said: nothing more was announced, not \"" + Cp437ToUtf8(c.text) + "\"");
      return;
    }
    ++spoken_taken_;
    if (said[i] != c.text) {
      Fail(c, "said: the next announcement is \"" + Cp437ToUtf8(said[i]) + "\", not \"" +
                  Cp437ToUtf8(c.text) + "\"");
    }
  }

  void PrintAttrs() const {
    const TextPage& page = machine_.Page();
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kColumns; ++col) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", page.Attr(row, col));
        std::cout << buf << (col < kColumns ? " " : "\n");
      }
    }
  }

  void PrintNotes() {
    const double now = machine_.Now();
    const auto& notes = machine_.Notes();
    // notes_printed_ counts from the first note ever logged; the log may have
    // dropped its oldest notes since.
    std::size_t i =
        notes_printed_ > machine_.NotesDropped() ? notes_printed_ - machine_.NotesDropped() : 0;
    // The log can hold notes that start later than now. The loop stops at the first of these and
    // leaves it for a later call, which relies on the notes being in order of their start.
    for (; i < notes.size() && notes[i].start <= now + 1e-9; ++i) {
      const Tone& t = notes[i];
      char buf[96];
      std::snprintf(buf, sizeof buf, "%.4f %.2f %.4f\n", t.start, t.frequency, t.length);
      std::cout << buf;
    }
    // Back to a count from the first note: with 30 dropped and the loop ended at index 75, 105 are
    // done.
    notes_printed_ = machine_.NotesDropped() + i;
  }

  void PrintState() {
    // Prints an empty object before the game exists, so each state command still gives one line of
    // JSON.
    if (!game_) {
      std::cout << "{}\n";
      return;
    }
    const State& s = game_->state;
    auto list = [](auto begin, auto end, auto fmt) {
      std::string out = "[";
      for (auto it = begin; it != end; ++it) out += (it == begin ? "" : ",") + fmt(*it);
      return out + "]";
    };
    auto num = [](double v) { return Num(v); };
    std::ostringstream o;
    // Lists begun at begin() + 1 leave out element 0, as players and the like are numbered from 1;
    // the high-score lists start at 0 and are printed whole.
    o << "{\"clock\":" << Num(machine_.SecondsSinceMidnight()) << ",\"mode\":" << s.GameMode
      << ",\"player\":" << s.CurrentPlayer
      << ",\"names\":" << list(s.PlayerName.begin() + 1, s.PlayerName.end(), Json)
      << ",\"scores\":" << list(s.Score.begin() + 1, s.Score.end(), num)
      << ",\"lamps\":" << list(s.Lamps.begin() + 1, s.Lamps.end(), num)
      << ",\"bets\":" << list(s.Bet.begin() + 1, s.Bet.end(), num)
      << ",\"questions\":" << list(s.QuestionCount.begin() + 1, s.QuestionCount.end(), num)
      << ",\"multiplier\":" << s.Multiplier << ",\"attack\":" << s.AttackMode
      << ",\"history\":" << list(s.History.begin() + 1, s.History.end(), num)
      << ",\"question\":" << Json(s.QuestionText) << ",\"answer\":" << Json(s.CorrectAnswer)
      << ",\"hiscore_names\":"
      << list(s.block.HighScoreNames.begin(), s.block.HighScoreNames.end(), Json)
      << ",\"hiscore_points\":"
      << list(s.block.HighScorePoints.begin(), s.block.HighScorePoints.end(), num)
      << ",\"queued_notes\":" << game_->tones.QueuedNotes()
      << ",\"video_segment\":" << SegmentOf(s.block) << "}";
    std::cout << o.str() << "\n";
  }

  std::vector<ReplayCommand> commands_;
  SimMachine& machine_;
  Game* game_ = nullptr;
  std::size_t pc_ = 0;
  bool started_ = false;
  double began_ = 0;
  bool failed_ = false;
  bool in_tick_ = false;
  std::size_t notes_printed_ = 0;
  std::size_t spoken_taken_ = 0;  // counted from the first announcement ever made
};

int Usage() {
  std::cerr << "usage: kysreplay [--mono] [--clock SECONDS] [--questions FILE] SCRIPT\n";
  return 2;
}

int Main(int argc, char** argv) {
  bool mono = false;
  // Noon, in seconds after midnight: 12 * 3600.
  double clock = 43200;
  std::string script_path;
  std::string questions_path;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mono") {
      mono = true;
    } else if (a == "--clock" && i + 1 < argc) {
      char* end = nullptr;
      clock = std::strtod(argv[++i], &end);
      // Trailing text such as "12x" is refused through end. Writing !(clock >= 0) rather than
      // clock < 0 also turns away NaN, which strtod accepts.
      if (*end != '\0' || !(clock >= 0) || clock >= 86400) return Usage();
    } else if (a == "--questions" && i + 1 < argc) {
      questions_path = argv[++i];
    } else if (a == "--help") {
      std::cout << "Usage: kysreplay [--mono] [--clock SECONDS] [--questions FILE] SCRIPT\n"
                   "Runs the game on a simulated machine, in virtual time, under a script\n"
                   "(run it in a folder holding the screen files). No front end, no sound.\n"
                   "  --mono           as if the monochrome launcher had started the game\n"
                   "  --clock SECONDS  the virtual clock's start, seconds after midnight\n"
                   "  --questions FILE play a question set of one's own instead of the bank\n"
                   "Exit status: 0 all expectations held, 1 one failed, 2 bad script.\n";
      return 0;
    } else if (a == "--version") {
      std::cout << VersionText("kysreplay");
      return 0;
    } else if (script_path.empty() && !a.empty() && a[0] != '-') {
      script_path = a;
    } else {
      // Also reached by an unknown option, a second script name, and --clock or --questions as the
      // last argument with no value.
      return Usage();
    }
  }
  if (script_path.empty()) return Usage();
  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::cerr << "kysreplay: " << script_path << ": cannot be read\n";
    return 2;
  }
  std::stringstream source;
  source << in.rdbuf();
  Result<std::vector<ReplayCommand>> parsed = ParseReplayScript(source.str());
  if (!parsed) {
    std::cerr << "kysreplay: " << script_path << ": " << parsed.error << "\n";
    return 2;
  }

  std::shared_ptr<const QuestionSet> questions;
  if (!questions_path.empty()) {
    std::ifstream file(questions_path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    QuestionSetReport report = ReadQuestionSet(bytes.str());
    // A file that could not be opened leaves its stream in a failed state, so it is caught here
    // together with a set that cannot be played.
    if (!file || !report.Playable()) {
      std::cerr << "kysreplay: " << questions_path << ": not a playable question set\n";
      for (const BankProblem& p : report.problems) {
        std::cerr << questions_path << ":" << p.line << ":" << p.column << ": "
                  << p.reason.English() << "\n";
      }
      return 2;
    }
    auto set = std::make_shared<QuestionSet>(std::move(report.set));
    if (set->name.empty()) set->name = "?";
    questions = std::move(set);
  }

  SimMachine machine(clock);
  Replay replay(std::move(*parsed.value), machine);
  machine.SetTickHook([&replay] { replay.Tick(); });
  try {
    // Returns at the first command that has to wait; the hook set above carries on from there once
    // the program runs.
    replay.Tick();  // commands before the program starts (typing ahead)
    RunInProcess(machine, LauncherBlock(mono ? kMonoSegment : kColourSegment),
                 [&replay, &questions](Game* g) {
                   // Without --questions the pointer is null and the game plays its built-in bank.
                   if (g) g->questions = questions;
                   replay.SetGame(g);
                 });
  } catch (const Stop&) {
  } catch (const FatalError& e) {
    std::cerr << "kysreplay: " << e.what() << "\n";
    // A fatal error in the program gives status 1 even when no expectation has failed.
    return 1;
  }
  return replay.Failed() ? 1 : 0;
}

}  // namespace
}  // namespace zeko

int main(int argc, char** argv) { return zeko::Main(argc, argv); }
