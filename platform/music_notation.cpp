/*
 * Turns a music text into a list of timed notes and rests. ParseMusic gives a Reader a working
 * copy of the settings; Read takes one command letter at a time and passes it to Command, whose
 * helpers consume the operands from the shared position i_. Notes and rests both end in Add, which
 * fixes their times from the settings in force at that moment. Errors leave as exceptions, so a
 * text takes effect whole or not at all.
 */
#include "platform/music_notation.h"

#include <cmath>

namespace zeko {
namespace {

// A reference may name a text that names another; a loop must end in an error.
constexpr int kMaxReferenceDepth = 16;

// Holds references and a view, not copies: the settings, the reference texts, the note list and
// the text itself must outlive the reading.
class Reader {
 public:
  Reader(MusicSettings& settings, const std::vector<std::string>& references,
         std::vector<MusicNote>& notes)
      : s_(settings), references_(references), notes_(notes) {}

  void Read(std::string_view text, int depth) {
    // The outermost text has depth 0, so sixteen levels of references are read and the seventeenth
    // is refused.
    if (depth > kMaxReferenceDepth) throw MusicError("music: references nested too deeply");
    text_ = text;
    i_ = 0;
    depth_ = depth;
    while (true) {
      SkipBlanks();
      if (AtEnd()) return;
      const char c = Upper(text_[i_]);
      // Stepping past the letter first lets each helper start at its operand; the default case of
      // Command steps back so that the error points at the letter itself.
      ++i_;
      Command(c);
    }
  }

 private:
  void Command(char c) {
    switch (c) {
      case ';':
        break;
      case 'M':
        Mode();
        break;
      case 'T':
        s_.tempo = Required("tempo", 32, 255);
        break;
      case 'L':
        s_.length = Required("length", 1, 64);
        break;
      case 'O':
        s_.octave = Required("octave", 0, 6);
        break;
      case '>':
        if (s_.octave < 6) ++s_.octave;
        break;
      case '<':
        if (s_.octave > 0) --s_.octave;
        break;
      case 'P':
        Rest();
        break;
      case 'N':
        NoteNumber();
        break;
      case 'X':
        Reference();
        break;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        Note(c);
        break;
      default:
        --i_;
        Fail(std::string("unknown command '") + text_[i_] + "'");
    }
  }

  // The position counts from 1 and belongs to text_, so an error inside a referenced text quotes
  // that text and not the one that named it.
  [[noreturn]] void Fail(const std::string& why) const {
    throw MusicError("music: " + why + " at position " + std::to_string(i_ + 1) + " of \"" +
                     std::string(text_) + "\"");
  }

  bool AtEnd() const { return i_ >= text_.size(); }
  bool AtDigit() const { return !AtEnd() && text_[i_] >= '0' && text_[i_] <= '9'; }

  void SkipBlanks() {
    while (!AtEnd() && text_[i_] == ' ') ++i_;
  }

  // A decimal number, blanks allowed before it; -1 when there is none.
  long Number() {
    SkipBlanks();
    if (!AtDigit()) return -1;
    long n = 0;
    while (AtDigit()) {
      n = n * 10 + (text_[i_] - '0');
      // Tested at each digit: n is at most 100000 before a step and 1000009 after it, so a long
      // run of digits cannot overflow.
      if (n > 100000) Fail("number too large");
      ++i_;
    }
    return n;
  }

  int Required(const char* what, long low, long high) {
    const long n = Number();
    if (n < 0) Fail(std::string("a number missing after ") + what);
    if (n < low || n > high) {
      Fail(std::string(what) + " " + std::to_string(n) + " out of range " + std::to_string(low) +
           ".." + std::to_string(high));
    }
    return static_cast<int>(n);
  }

  // The whole-note fraction of an optional length and dots.
  double Fraction(int default_length) {
    const long n = Number();
    // The -1 of a missing number passes this test and selects the default length below. With dots,
    // "C8." gives 1/8 + 1/16 = 3/16 of a whole note.
    if (n == 0 || n > 64) Fail("length " + std::to_string(n) + " out of range 1..64");
    double whole = 1.0 / static_cast<double>(n < 0 ? default_length : n);
    double part = whole;
    SkipBlanks();
    while (!AtEnd() && text_[i_] == '.') {
      part /= 2;
      whole += part;
      ++i_;
      SkipBlanks();
    }
    return whole;
  }

  void Mode() {
    SkipBlanks();
    const char m = AtEnd() ? '\0' : Upper(text_[i_]);
    // At the end of the text this goes one too far; the default case takes it back before the
    // error is reported.
    ++i_;
    switch (m) {
      case 'B':
        s_.background = true;
        break;
      case 'F':
        s_.background = false;
        break;
      case 'N':
        s_.articulation = Articulation::Normal;
        break;
      case 'L':
        s_.articulation = Articulation::Legato;
        break;
      case 'S':
        s_.articulation = Articulation::Staccato;
        break;
      default:
        --i_;
        Fail("\"M\" must be followed by B, F, N, L or S");
    }
  }

  void Rest() {
    SkipBlanks();
    // Fraction would quietly use the default length here, but a rest must give its own.
    if (!AtDigit()) Fail("a number missing after rest");
    Add(0, Fraction(s_.length), false);
  }

  void NoteNumber() {
    const int n = Required("note number", 0, 84);
    if (n == 0) {
      // A numbered note or rest has the default length. Dots are not read here, so one that
      // follows is refused as an unknown command.
      Add(0, 1.0 / s_.length, false);
    } else {
      // Numbers count from 1, octaves and semitones from 0: N46 gives 45 / 12 = 3 and 45 % 12 = 9,
      // the A of 440 Hz.
      Add(NoteFrequency((n - 1) / 12, (n - 1) % 12), 1.0 / s_.length, true);
    }
  }

  void Reference() {
    const long n = Number();
    if (n < 0) Fail("a reference number missing after \"X\"");
    SkipBlanks();
    if (AtEnd() || text_[i_] != ';') Fail("a reference must end with \";\"");
    ++i_;
    if (static_cast<std::size_t>(n) >= references_.size()) {
      Fail("reference " + std::to_string(n) + " names no text");
    }
    // The referenced text is read with its own position; this one goes on after it.
    const std::string_view text = text_;
    const std::size_t at = i_;
    const int depth = depth_;
    // Read overwrites text_, i_ and depth_, hence the copies. The settings are not restored: a
    // tempo or octave set in the referenced text stays in force afterwards.
    Read(references_[static_cast<std::size_t>(n)], depth + 1);
    text_ = text;
    i_ = at;
    depth_ = depth;
  }

  void Note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int semitone = kSemitone[letter - 'A'];
    SkipBlanks();
    if (!AtEnd() && (text_[i_] == '#' || text_[i_] == '+')) {
      ++semitone;
      ++i_;
    } else if (!AtEnd() && text_[i_] == '-') {
      --semitone;
      ++i_;
    }
    // The semitone may be -1 ("C-") or 12 ("B#"); the octave setting stays as it is and
    // NoteFrequency carries the pitch across.
    Add(NoteFrequency(s_.octave, semitone), Fraction(s_.length), true);
  }

  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

  void Add(double frequency, double whole_fraction, bool tone) {
    MusicNote note;
    // At tempo 120 a quarter note lasts 240 / 120 * 0.25 = 0.5 seconds, of which normal
    // articulation sounds 0.4375.
    note.length = 240.0 / s_.tempo * whole_fraction;
    note.frequency = frequency;
    note.background = s_.background;
    // A rest skips this and keeps its sounding time of 0, while its length still delays the next
    // note.
    if (tone) {
      switch (s_.articulation) {
        case Articulation::Normal:
          note.sounding = note.length * 7 / 8;
          break;
        case Articulation::Legato:
          note.sounding = note.length;
          break;
        case Articulation::Staccato:
          note.sounding = note.length * 3 / 4;
          break;
      }
    }
    notes_.push_back(note);
  }

  MusicSettings& s_;
  const std::vector<std::string>& references_;
  std::vector<MusicNote>& notes_;
  std::string_view text_;  // the text being read and the place in it
  std::size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

double NoteFrequency(int octave, int semitone) {
  // A of octave 3 is 440 Hz; octave 3 begins at middle C.
  const int from_a = (octave - 3) * 12 + semitone - 9;
  // Each semitone is a factor of 2^(1/12). Middle C (octave 3, semitone 0) lies 9 below A, giving
  // about 261.6 Hz.
  return 440.0 * std::exp2(from_a / 12.0);
}

std::vector<MusicNote> ParseMusic(std::string_view text, MusicSettings& settings,
                                  const std::vector<std::string>& references) {
  MusicSettings working = settings;
  std::vector<MusicNote> notes;
  Reader(working, references, notes).Read(text, 0);
  // Reached only when Read did not throw, which keeps the caller's settings intact after an error.
  settings = working;
  return notes;
}

std::string ReferenceText(std::size_t index) { return std::to_string(index) + ";"; }

}  // namespace zeko
