/*
 * Pins down how music texts become notes and how those notes reach the speaker. ParseMusic returns
 * the notes and updates the settings passed to it, so tempo, octave, length and style carry over
 * from one text to the next; the built-in tune depends on this. A refused text throws and leaves
 * the settings as they were. ToneGenerator puts the notes on one timeline in a simulated machine,
 * where background texts return at once and foreground texts wait until they have played.
 */
#include "platform/music_notation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sim/sim_machine.h"
#include "platform/tone_generator.h"
#include "show/music.h"

namespace zeko {
namespace {

// Length of a whole note in seconds: tempo counts quarter notes per minute, so it is 4 * 60 /
// tempo, or 2 s at tempo 120.
double Whole(int tempo) { return 240.0 / tempo; }

TEST(MusicNotation, PitchesAreEqualTemperedFromMiddleCInOctave3) {
  struct Case {
    const char* text;
    double hz;
  };
  // N counts semitones from 1 at the C of octave 0, so N37 is 36 semitones higher, the C of octave
  // 3. B# in octave 2 crosses into that same C. Shifts stop at octaves 0 and 6: "O6 >>A" is still
  // the A of octave 6.
  const Case cases[] = {
      {"O3 A", 440.0},    {"O3 C", 261.626},  {"O4 A", 880.0},    {"O3 C#", 277.183},
      {"O3 D-", 277.183}, {"O3 C+", 277.183}, {"O2 B#", 261.626}, {"O1 C", 65.406},
      {"N37", 261.626},   {"N1", 32.703},     {"O6 >>A", 3520.0}, {"O0 <<C", 32.703},
      {"o3 a", 440.0},    {"O2 B-", 233.082},
  };
  for (const Case& c : cases) {
    MusicSettings s;
    const auto notes = ParseMusic(c.text, s);
    ASSERT_EQ(notes.size(), 1u) << c.text;
    EXPECT_NEAR(notes[0].frequency, c.hz, 0.01) << c.text;
  }
}

TEST(MusicNotation, LengthsArticulationAndRests) {
  struct Case {
    const char* text;
    double whole_fraction, sounding_fraction;  // of the note's length
    bool rest;
  };
  // A second dot adds half of what the first one added: C4.. is 1/4 + 1/8 + 1/16 = 7/16, not 9/16.
  const Case cases[] = {
      {"T170 L4 C", 1.0 / 4, 7.0 / 8, false},      {"T170 C8", 1.0 / 8, 7.0 / 8, false},
      {"T170 L2 C.", 3.0 / 4, 7.0 / 8, false},     {"T170 C4..", 7.0 / 16, 7.0 / 8, false},
      {"T170 MS L64 F", 1.0 / 64, 3.0 / 4, false}, {"T170 ML L1 G", 1.0, 1.0, false},
      {"T170 MS MN E", 1.0 / 4, 7.0 / 8, false},   {"T170 P32", 1.0 / 32, 0, true},
      {"T170 L16 N0", 1.0 / 16, 0, true},          {"T170 P4.", 3.0 / 8, 0, true},
  };
  for (const Case& c : cases) {
    MusicSettings s;
    const auto notes = ParseMusic(c.text, s);
    ASSERT_EQ(notes.size(), 1u) << c.text;
    EXPECT_NEAR(notes[0].length, Whole(170) * c.whole_fraction, 1e-12) << c.text;
    EXPECT_NEAR(notes[0].sounding, notes[0].length * c.sounding_fraction, 1e-12) << c.text;
    // A rest is still a note in the list, with frequency 0 and its full length, so it takes up
    // time on the timeline.
    EXPECT_EQ(notes[0].frequency == 0, c.rest) << c.text;
  }
}

TEST(MusicNotation, SettingsCarryOverAndABadTextChangesNothing) {
  MusicSettings s;
  EXPECT_EQ(s, (MusicSettings{false, Articulation::Normal, 120, 4, 4}));
  ParseMusic("MB MS T190 L12 O1", s);
  auto notes = ParseMusic("E", s);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].background);
  EXPECT_NEAR(notes[0].length, Whole(190) / 12, 1e-12);
  EXPECT_NEAR(notes[0].sounding, notes[0].length * 0.75, 1e-12);
  EXPECT_NEAR(notes[0].frequency, 82.407, 0.01);

  const MusicSettings before = s;
  // The commands before Q are valid, so applying them directly to s would leave tempo 100 and
  // octave 4 behind.
  EXPECT_THROW(ParseMusic("MF T100 L2 O4 C Q", s), MusicError);
  EXPECT_EQ(s, before);
}

TEST(MusicNotation, ReferencesPlayTheNamedTextInPlace) {
  MusicSettings s;
  const std::vector<std::string> refs = {"L8 O2 C D", "E X0;"};
  // X1; plays E in octave 3 and then X0;, which plays C and D in octave 2. B follows in the octave
  // the reference left, which makes five notes.
  const auto notes = ParseMusic("O3 A X1; B", s, refs);
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_NEAR(notes[0].frequency, 440.0, 0.01);
  EXPECT_NEAR(notes[1].frequency, NoteFrequency(3, 4), 1e-9);
  EXPECT_NEAR(notes[2].frequency, NoteFrequency(2, 0), 1e-9);
  EXPECT_NEAR(notes[3].frequency, NoteFrequency(2, 2), 1e-9);
  EXPECT_NEAR(notes[4].frequency, NoteFrequency(2, 11), 1e-9);  // octave from the reference
  EXPECT_EQ("X" + ReferenceText(3), "X3;");
}

TEST(MusicNotation, MalformedTextsAreRefusedWithAMessage) {
  // This text refers to itself, so "X0;" below must end in an error instead of recursing without
  // end.
  const std::vector<std::string> refs = {"C X0;"};
  for (const char* text : {"Q", "X", "X0", "X1;", "MZ", "L0", "L65", "O7", "T20", "T256", "P", "P0",
                           "N85", "C65", "L", "X0;", "99999999999"}) {
    MusicSettings s;
    try {
      ParseMusic(text, s, refs);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const MusicError& e) {
      EXPECT_NE(std::string(e.what()).find("music:"), std::string::npos) << text;
    }
  }
}

TEST(MusicNotation, TheBuiltInTextsAreValid) {
  struct Case {
    const char* text;
    std::size_t notes;
    double seconds;
  };
  const Case cases[] = {{kClick, 2, 11.25 / 190},
                        {kCorrectJingle, 10, 2.5 * Whole(190)},
                        {kWrongJingle, 5, 1.5 * Whole(190)}};
  for (const Case& c : cases) {
    MusicSettings s;
    // The click sets no tempo of its own and takes the one in force, so 190 is supplied here.
    s.tempo = 190;
    const auto notes = ParseMusic(c.text, s);
    ASSERT_EQ(notes.size(), c.notes) << c.text;
    double total = 0;
    for (const MusicNote& n : notes) total += n.length;
    EXPECT_NEAR(total, c.seconds, 1e-9) << c.text;
  }
}

TEST(MusicTune, HasTheFormTheRefillReliesOn) {
  const std::vector<std::string>& tune = TuneFragments();
  ASSERT_EQ(tune.size(), 66u);
  EXPECT_EQ(tune.back(), "*");
  EXPECT_EQ(tune[0].rfind("MB T170 L4 O1 ", 0), 0u) << tune[0];
  MusicSettings s;
  double seconds = 0;
  // The last entry, "*", is an end mark and not music, which leaves 65 fragments.
  for (std::size_t i = 0; i + 1 < tune.size(); ++i) {
    const std::string& f = tune[i];
    if (i > 0) {
      EXPECT_EQ(f.find('M'), std::string::npos) << i;
      EXPECT_EQ(f.find('T'), std::string::npos) << i;
    }
    // The same settings serve the whole loop, because later fragments inherit mode and tempo from
    // the first and are parsed in playing order.
    const auto notes = ParseMusic(f, s);
    ASSERT_EQ(notes.size(), 1u) << f;
    EXPECT_GT(notes[0].frequency, 0) << f;
    EXPECT_TRUE(notes[0].background) << f;
    EXPECT_TRUE(s.octave == 1 || s.octave == 2) << f;
    EXPECT_TRUE(s.length == 1 || s.length == 3 || s.length == 4 || s.length == 6 ||
                s.length == 12 || s.length == 18)
        << f;
    seconds += notes[0].length;
  }
  EXPECT_NEAR(seconds, 21.5, 0.25);
}

TEST(ToneGenerator, ForegroundWaitsBackgroundQueuesOnOneTimeline) {
  SimMachine m;
  ToneGenerator tones(m);
  const double t0 = m.Now();
  tones.Play("MB T120 L4 O3 C D E");  // 0.5 s each
  EXPECT_EQ(m.Now(), t0);
  EXPECT_EQ(tones.QueuedNotes(), 2);  // the first has started
  // Advance takes microseconds. At 0.6 s the second note has started and one waits; at 1.0 s the
  // third starts too and the queue is empty.
  m.Advance(600000);
  EXPECT_EQ(tones.QueuedNotes(), 1);
  m.Advance(400000);
  EXPECT_EQ(tones.QueuedNotes(), 0);

  // A foreground text sounds after the background notes still playing, and waits.
  tones.Play("MF L8 G");
  const auto& notes = m.Notes();
  ASSERT_EQ(notes.size(), 4u);
  for (std::size_t i = 1; i < notes.size(); ++i) {
    EXPECT_NEAR(notes[i].start, notes[i - 1].start + notes[i - 1].length, 1e-9);
  }
  EXPECT_NEAR(notes[0].start, t0, 1e-12);
  EXPECT_NEAR(notes[3].start, t0 + 1.5, 1e-9);
  // G starts at 1.5 s and lasts 0.25 s at tempo 120. Play waits for the full length, including the
  // silent last eighth.
  EXPECT_GE(m.Now(), t0 + 1.75);
  EXPECT_LT(m.Now(), t0 + 1.75 + 0.002);
  EXPECT_NEAR(notes[3].sounding, 0.25 * 7 / 8, 1e-12);

  // An idle speaker starts a new note now.
  m.Advance(3000000);
  tones.Play("MB C");
  EXPECT_NEAR(m.Notes().back().start, m.Now(), 1e-12);
  EXPECT_THROW(tones.Play("MB C Z"), MusicError);
  // Three notes, G and C make five: the C in the refused text was not sounded.
  EXPECT_EQ(m.Notes().size(), 5u);
}

}  // namespace
}  // namespace zeko
