// The music notation of the speaker, read into notes.
//
// A text is read left to right; blanks (and ";" between commands) are ignored and
// letters may be small or capital. Commands:
//   MB / MF        background / foreground mode for the notes that follow
//   MN / ML / MS   normal (7/8 sounding), legato (full) or staccato (3/4) articulation
//   T n            tempo, n quarter notes a minute (32..255)
//   L n            default length 1/n of a whole note (1..64)
//   O n            octave 0..6; each runs from C to B, octave 3 begins at middle C
//   > / <          one octave up / down (held at 6 / 0)
//   A..G           a note; "#" or "+" raises it, "-" lowers it a semitone; a length
//                  number (1..64) may follow, then dots, each adding half the last part
//   N n            note number n (1..84, N1 = C of octave 0); N0 is a rest
//   P n            a rest of 1/n of a whole note (1..64), dots as for notes
//   X n;           plays references[n] here (n decimal, the ";" ends it), then goes on
// A whole note lasts 240 / tempo seconds. A text that breaks these rules is refused
// with MusicError, naming the place; the settings are then left as they were.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zeko {

enum class Articulation { Normal, Legato, Staccato };

// The player settings that carry over from one text to the next.
struct MusicSettings {
  bool background = false;
  Articulation articulation = Articulation::Normal;
  int tempo = 120;
  int length = 4;
  int octave = 4;
  bool operator==(const MusicSettings&) const = default;
};

// One note or rest as read: when and how long it sounds is decided by the player.
struct MusicNote {
  double frequency = 0;  // Hz; 0 is a rest
  double sounding = 0;   // seconds of tone
  double length = 0;     // seconds until the next note
  bool background = false;
};

class MusicError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Equal-tempered pitch of a note: octave 0..6, semitone 0 (C) .. 11 (B); a semitone
// below 0 or above 11 reaches into the neighbouring octave.
double NoteFrequency(int octave, int semitone);

// Reads a text with the given settings, which it updates only when the whole text
// is valid. Throws MusicError for a malformed text or a bad reference.
std::vector<MusicNote> ParseMusic(std::string_view text, MusicSettings& settings,
                                  const std::vector<std::string>& references = {});

// The reference form the notation reads: "X" + ReferenceText(n) plays references[n].
std::string ReferenceText(std::size_t index);

}  // namespace zeko
