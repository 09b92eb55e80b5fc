/*
 * Turns command-line words into a ProgramOptions by looking each one up in a single rule table
 * shared by the launchers, the main program and the web build. For each word, ParseOptions asks
 * Find for the rule, masks it by the running program's bit, fetches a value where one is needed
 * and lets the rule's own function store it. Rules that travel on also leave a word in pass_on,
 * which the launcher's in-process run or a restart parses again. Errors are collected rather than
 * thrown, so the caller decides whether to stop.
 */
#include "launchers/options.h"

#include <string_view>

#include "platform/messages/translation.h"
#include "shared/result.h"

namespace zeko {
namespace {

// One bit per program, so a rule's audience is tested with a single AND: a kNative rule (1 | 2 =
// 3) against kWeb (4) gives 0 and does not apply there.
enum Known : unsigned { kLauncher = 1, kMain = 2, kWeb = 4, kNative = kLauncher | kMain, kAll = 7 };

// Accepts one to nine decimal digits and nothing else, leaving *fd untouched on failure. Nine
// digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot throw; a sign is
// refused, so "-1" never gets through.
Status Descriptor(std::string_view option, std::string_view text, int* fd) {
  const bool digits = !text.empty() && text.size() <= 9 &&
                      text.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits) return Status::Failed(Tr("bad {1} value '{2}'", {option, text}));
  *fd = std::stoi(std::string(text));
  return Status::Done();
}

struct Rule {
  std::string_view name;
  std::string_view alias;   // another spelling, or empty
  // Also decides whether the option takes a value at all. The text is translated where it is
  // reported, because this table is built before main has set the language.
  const char* needs_value;  // the line when its value is missing; null for a flag
  bool passed_on;           // handed on to the program a launcher starts
  unsigned known;           // the programs that read it
  // A plain function pointer, so the lambdas in the table must not capture anything.
  Status (*apply)(ProgramOptions&, std::string_view value);
};

// Every option of every program, in the order of the usage text.
const Rule kRules[] = {
    {"--mute", "", nullptr, true, kAll,
     [](ProgramOptions& o, std::string_view) { return o.mute = true, Status::Done(); }},
    {"--no-blink", "", nullptr, true, kAll,
     [](ProgramOptions& o, std::string_view) { return o.no_blink = true, Status::Done(); }},
    {"--screen-reader", "", nullptr, true, kNative,
     [](ProgramOptions& o, std::string_view) { return o.screen_reader = true, Status::Done(); }},
    {"--window", "", nullptr, true, kNative,
     [](ProgramOptions& o, std::string_view) { return o.window = true, Status::Done(); }},
    {"--aspect", "", nullptr, true, kAll,
     [](ProgramOptions& o, std::string_view) { return o.aspect = true, Status::Done(); }},
    {"--phosphor", "", Said("--phosphor needs green, amber or white"), true, kAll,
     [](ProgramOptions& o, std::string_view v) {
       // An unknown colour leaves the phosphor already set in place.
       const std::optional<Phosphor> p = ParsePhosphor(v);
       if (!p) return Status::Failed(Tr("bad --phosphor value '{1}'", {v}));
       o.phosphor = *p;
       return Status::Done();
     }},
    {"--scores", "", Said("--scores needs a file"), true, kNative,
     [](ProgramOptions& o, std::string_view v) {
       // "--scores=" does supply a value, an empty one, so the missing-value check lets it by. An
       // empty name means no table is kept, hence the refusal here.
       if (v.empty()) return Status::Failed(Tr("--scores needs a file"));
       o.scores = v;
       return Status::Done();
     }},
    {"--questions", "", Said("--questions needs a file"), true, kAll,
     [](ProgramOptions& o, std::string_view v) {
       if (v.empty()) return Status::Failed(Tr("--questions needs a file"));
       o.questions = v;
       return Status::Done();
     }},
    {"--check-questions", "", Said("--check-questions needs a file"), false, kNative,
     [](ProgramOptions& o, std::string_view v) {
       if (v.empty()) return Status::Failed(Tr("--check-questions needs a file"));
       o.check_questions = v;
       return Status::Done();
     }},
    {"--mono", "", nullptr, false, kWeb,
     [](ProgramOptions& o, std::string_view) { return o.mono = true, Status::Done(); }},
    {"--help", "-h", nullptr, false, kAll,
     [](ProgramOptions& o, std::string_view) { return o.help = true, Status::Done(); }},
    {"--version", "", nullptr, false, kAll,
     [](ProgramOptions& o, std::string_view) { return o.version = true, Status::Done(); }},
    {"--block-fd", "", Said("{1} needs a descriptor number"), false, kNative,
     [](ProgramOptions& o, std::string_view v) {
       return Descriptor("--block-fd", v, &o.block_fd);
     }},
    {"--lock-fd", "", Said("{1} needs a descriptor number"), false, kNative,
     [](ProgramOptions& o, std::string_view v) { return Descriptor("--lock-fd", v, &o.lock_fd); }},
};

unsigned Bit(ProgramKind kind) {
  switch (kind) {
    case ProgramKind::Launcher:
      return kLauncher;
    case ProgramKind::Main:
      return kMain;
    case ProgramKind::Web:
      return kWeb;
  }
  // Reached only by a value outside the cases above; with no bit set, no rule applies.
  return 0;
}

// The rule for `arg` ("--name" or "--name=value") and where its value starts; null when
// no rule names it.
const Rule* Find(std::string_view arg, std::size_t* value_at) {
  for (const Rule& rule : kRules) {
    if (arg == rule.name || (!rule.alias.empty() && arg == rule.alias)) {
      *value_at = std::string_view::npos;
      return &rule;
    }
    // The '=' must follow the name directly, so "--scoresheet" is no match. "--scores=a.txt" gives
    // 9, the index just after the '='. A flag never matches with a value: "--mute=1" finds no
    // rule.
    if (rule.needs_value && arg.size() > rule.name.size() && arg.starts_with(rule.name) &&
        arg[rule.name.size()] == '=') {
      *value_at = rule.name.size() + 1;
      return &rule;
    }
  }
  return nullptr;
}

}  // namespace

// Both "--name=value" and "--name value" are read. Parsing goes on after an error, so later
// options still take effect; the web build relies on this.
ProgramOptions ParseOptions(int argc, char** argv, ProgramKind kind) {
  ProgramOptions options;
  const auto refuse = [&options](std::string why) {
    // Only the first complaint is kept, as the callers print a single line.
    if (options.error.empty()) options.error = std::move(why);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::size_t value_at = std::string_view::npos;
    const Rule* rule = Find(arg, &value_at);
    // An option of another program counts as unknown here.
    if (rule != nullptr && (rule->known & Bit(kind)) == 0) rule = nullptr;
    if (rule == nullptr) {
      if (kind == ProgramKind::Launcher) {
        // A launcher does not judge words it has no rule for: "--mono" goes on unchanged and is
        // refused when the main program's rules read it.
        options.pass_on.emplace_back(arg);
      } else {
        refuse(Tr("unknown option '{1}'", {arg}));
      }
      continue;
    }
    std::string_view value;
    if (rule->needs_value != nullptr) {
      if (value_at != std::string_view::npos) {
        value = arg.substr(value_at);
      } else if (i + 1 < argc) {
        // The following word is taken whatever it looks like, even with leading dashes, and the
        // loop then skips it.
        value = argv[++i];
      } else {
        refuse(Tr(rule->needs_value, {rule->name}));
        continue;
      }
    }
    const Status applied = rule->apply(options, value);
    if (!applied) refuse(applied.error);
    if (rule->passed_on) {
      // Rebuilt as one word under the rule's main name, so "--scores a.txt" travels as
      // "--scores=a.txt" and the value cannot be separated from its option. The descriptor options
      // stay out, since each hand-over supplies its own numbers.
      options.pass_on.push_back(rule->needs_value
                                    ? std::string(rule->name) + "=" + std::string(value)
                                    : std::string(rule->name));
    }
  }
  return options;
}

// `purpose` is inserted as it stands, so the caller translates it first.
std::string UsageText(const std::string& program, const std::string& purpose) {
  return Tr("Usage: {1} [--mute] [--no-blink] [--screen-reader]\n"
            "       [--window [--aspect] [--phosphor COLOUR]] [--scores FILE]\n"
            "       [--questions FILE] [--check-questions FILE] [--help] [--version]\n",
            {program}) +
         purpose + "\n" +
         Tr("  --mute     no sound (Ctrl+P turns it off and on while playing)\n"
            "  --no-blink nothing blinks: blinking text stands still on a bright background\n"
            "  --screen-reader  for a screen reader or braille display in the terminal: the\n"
            "             cursor stands where you type, the bonus shows only once it stops,\n"
            "             nothing blinks (also ZEKO_SCREEN_READER=1)\n"
            "  --window   play in a window of its own instead of the terminal\n"
            "             (Alt+Enter: full screen, Shift+F12: screenshot)\n"
            "  --aspect   in the window, stretch the screen to 4:3 as a CRT showed it\n"
            "  --phosphor green, amber or white: the monochrome screen's colour (kysmono)\n"
            "  --scores   keep the high-score table in FILE between games (a text file,\n"
            "             one \"NAME<TAB>POINTS\" line per place; games may share it)\n"
            "  --questions play your own questions from FILE (\"QUESTION, ANSWER\" lines;\n"
            "             each set keeps its own high-score table beside the --scores FILE)\n"
            "  --check-questions  check FILE and list its problems, then end\n"
            "  --help     show this text\n"
            "  --version  show the version\n");
}

// ZEKO_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
std::string VersionText(const std::string& program) {
  return program + " (ZEKO 7000) " ZEKO_VERSION "\n";
}

}  // namespace zeko
