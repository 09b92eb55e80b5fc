#include "platform/music_notation.h"

#include <cmath>

namespace zeko {
namespace {

// A reference may name a text that names another; a loop must end in an error.
constexpr int kMaxReferenceDepth = 16;

class Reader {
 public:
  Reader(MusicSettings& settings, const std::vector<std::string>& references,
         std::vector<MusicNote>& notes)
      : s_(settings), references_(references), notes_(notes) {}

  void Read(std::string_view text, int depth) {
    if (depth > kMaxReferenceDepth) throw MusicError("music: references nested too deeply");
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
      throw MusicError("music: " + why + " at position " + std::to_string(i + 1) + " of \"" +
                       std::string(text) + "\"");
    };
    auto skip_blanks = [&] {
      while (i < text.size() && text[i] == ' ') ++i;
    };
    // A decimal number, blanks allowed before it; -1 when there is none.
    auto number = [&]() -> long {
      skip_blanks();
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
      long n = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + (text[i] - '0');
        if (n > 100000) fail("number too large");
        ++i;
      }
      return n;
    };
    auto required = [&](const char* what, long low, long high) -> int {
      const long n = number();
      if (n < 0) fail(std::string("a number missing after ") + what);
      if (n < low || n > high) {
        fail(std::string(what) + " " + std::to_string(n) + " out of range " + std::to_string(low) +
             ".." + std::to_string(high));
      }
      return static_cast<int>(n);
    };
    // The whole-note fraction of an optional length and dots.
    auto fraction = [&](int default_length) -> double {
      const long n = number();
      if (n == 0 || n > 64) fail("length " + std::to_string(n) + " out of range 1..64");
      double whole = 1.0 / static_cast<double>(n < 0 ? default_length : n);
      double part = whole;
      skip_blanks();
      while (i < text.size() && text[i] == '.') {
        part /= 2;
        whole += part;
        ++i;
        skip_blanks();
      }
      return whole;
    };

    while (true) {
      skip_blanks();
      if (i >= text.size()) return;
      const char c = Upper(text[i]);
      ++i;
      switch (c) {
        case ';':
          break;
        case 'M': {
          skip_blanks();
          const char m = i < text.size() ? Upper(text[i]) : '\0';
          ++i;
          if (m == 'B')
            s_.background = true;
          else if (m == 'F')
            s_.background = false;
          else if (m == 'N')
            s_.articulation = Articulation::Normal;
          else if (m == 'L')
            s_.articulation = Articulation::Legato;
          else if (m == 'S')
            s_.articulation = Articulation::Staccato;
          else {
            --i;
            fail("\"M\" must be followed by B, F, N, L or S");
          }
          break;
        }
        case 'T':
          s_.tempo = required("tempo", 32, 255);
          break;
        case 'L':
          s_.length = required("length", 1, 64);
          break;
        case 'O':
          s_.octave = required("octave", 0, 6);
          break;
        case '>':
          if (s_.octave < 6) ++s_.octave;
          break;
        case '<':
          if (s_.octave > 0) --s_.octave;
          break;
        case 'P': {
          skip_blanks();
          if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            fail("a number missing after rest");
          }
          Add(0, fraction(s_.length), false);
          break;
        }
        case 'N': {
          const int n = required("note number", 0, 84);
          if (n == 0) {
            Add(0, 1.0 / s_.length, false);
          } else {
            Add(NoteFrequency((n - 1) / 12, (n - 1) % 12), 1.0 / s_.length, true);
          }
          break;
        }
        case 'X': {
          const long n = number();
          if (n < 0) fail("a reference number missing after \"X\"");
          skip_blanks();
          if (i >= text.size() || text[i] != ';') fail("a reference must end with \";\"");
          ++i;
          if (static_cast<std::size_t>(n) >= references_.size()) {
            fail("reference " + std::to_string(n) + " names no text");
          }
          Read(references_[static_cast<std::size_t>(n)], depth + 1);
          break;
        }
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
          static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
          int semitone = kSemitone[c - 'A'];
          skip_blanks();
          if (i < text.size() && (text[i] == '#' || text[i] == '+')) {
            ++semitone;
            ++i;
          } else if (i < text.size() && text[i] == '-') {
            --semitone;
            ++i;
          }
          Add(NoteFrequency(s_.octave, semitone), fraction(s_.length), true);
          break;
        }
        default:
          --i;
          fail(std::string("unknown command '") + text[i] + "'");
      }
    }
  }

 private:
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

  void Add(double frequency, double whole_fraction, bool tone) {
    MusicNote note;
    note.length = 240.0 / s_.tempo * whole_fraction;
    note.frequency = frequency;
    note.background = s_.background;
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
};

}  // namespace

double NoteFrequency(int octave, int semitone) {
  // A of octave 3 is 440 Hz; octave 3 begins at middle C.
  const int from_a = (octave - 3) * 12 + semitone - 9;
  return 440.0 * std::exp2(from_a / 12.0);
}

std::vector<MusicNote> ParseMusic(std::string_view text, MusicSettings& settings,
                                  const std::vector<std::string>& references) {
  MusicSettings working = settings;
  std::vector<MusicNote> notes;
  Reader(working, references, notes).Read(text, 0);
  settings = working;
  return notes;
}

std::string ReferenceText(std::size_t index) { return std::to_string(index) + ";"; }

}  // namespace zeko
