#include <gtest/gtest.h>

#include "platform/music_notation.h"
#include "screen/console.h"
#include "screen/sound.h"
#include "screen/text_effects.h"
#include "show/music.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::SimRun;

// Pitch and length of each of the 65 tune fragments, read in order as the player does.
std::vector<MusicNote> ExpectedTune() {
  std::vector<MusicNote> out;
  MusicSettings s;
  const auto& tune = TuneFragments();
  for (std::size_t i = 0; i + 1 < tune.size(); ++i) out.push_back(ParseMusic(tune[i], s)[0]);
  return out;
}

// Runs the main flow's step boundaries (clock reads) until `count` notes have been
// sounded or `seconds` of virtual time have passed.
void RunUntilNotes(SimRun& run, std::size_t count, double seconds = 60) {
  const double end = run.machine.Now() + seconds;
  while (run.machine.Notes().size() < count && run.machine.Now() < end) Clock(run.g());
}

void RunFor(SimRun& run, double seconds) {
  const double end = run.machine.Now() + seconds;
  while (run.machine.Now() < end) Clock(run.g());
}

void ExpectFragments(const SimRun& run, std::size_t from_note, std::vector<int> fragments,
                     const std::string& where) {
  static const std::vector<MusicNote> tune = ExpectedTune();
  const auto& notes = run.machine.Notes();
  ASSERT_GE(notes.size(), from_note + fragments.size()) << where;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const MusicNote& want = tune[static_cast<std::size_t>(fragments[i] - 1)];
    const Tone& got = notes[from_note + i];
    EXPECT_NEAR(got.frequency, want.frequency, 1e-9) << where << " fragment " << fragments[i];
    EXPECT_NEAR(got.length, want.length, 1e-12) << where << " fragment " << fragments[i];
  }
}

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

TEST(MusicTune, ChunksFollowTheTuneRoundAndRound) {
  SimRun run;
  StartMusic(run.g());
  ASSERT_EQ(run.machine.Notes().size(), 5u);
  ExpectFragments(run, 0, Range(1, 5), "start");
  // The chunks of two passes, 65 not being a multiple of 10.
  std::vector<std::vector<int>> chunks;
  for (int first = 6; first <= 56; first += 10) chunks.push_back(Range(first, first + 9));
  for (int first = 1; first <= 51; first += 10) chunks.push_back(Range(first, first + 9));
  std::vector<int> wrap = Range(61, 65);
  for (int f = 1; f <= 5; ++f) wrap.push_back(f);
  chunks.push_back(wrap);
  chunks.push_back(Range(6, 15));
  std::size_t at = 5;
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    RunUntilNotes(run, at + 10);
    ASSERT_EQ(run.machine.Notes().size(), at + 10) << "top-up " << k + 1;
    ExpectFragments(run, at, chunks[k], "top-up " + std::to_string(k + 1));
    // Each chunk follows the one before without a gap.
    const Tone& last = run.machine.Notes()[at - 1];
    EXPECT_NEAR(run.machine.Notes()[at].start, last.start + last.length, 1e-9);
    at += 10;
  }
}

TEST(MusicTune, ARefillWhileMoreThanFourWaitChangesNothing) {
  SimRun run;
  Game& g = run.g();
  StartMusic(g);
  PlayMusic(g, kWrongJingle);  // five more behind the tune
  ASSERT_GT(QueuedNotes(g), 4);
  const std::size_t position = g.state.TunePosition;
  const std::size_t sounded = run.machine.Notes().size();
  RefillMusic(g);
  EXPECT_EQ(g.state.TunePosition, position);
  EXPECT_EQ(run.machine.Notes().size(), sounded);
}

TEST(MusicTune, OffDuringAGameQueuedNotesPlayOutAndDueTopUpsAreDropped) {
  SimRun run;
  Game& g = run.g();
  StartMusic(g);
  RunUntilNotes(run, 25);  // fragments 1 to 25 queued
  ASSERT_EQ(run.machine.Notes().size(), 25u);
  MusicTrapOff(g);
  RunFor(run, 15);  // the queue runs dry while the trap is off
  EXPECT_EQ(QueuedNotes(g), 0);
  EXPECT_EQ(run.machine.Notes().size(), 25u);
  EXPECT_LT(run.machine.Notes().back().start, run.machine.Now());
  // Switched on again (as if at game over without a restart), the dropped top-up stays dropped.
  MusicTrapOn(g);
  RunFor(run, 2);
  EXPECT_EQ(run.machine.Notes().size(), 25u);
  // Game over starts the tune again from its first fragment, at tempo 170.
  StartMusic(g);
  ExpectFragments(run, 25, Range(1, 5), "restart");
  RunUntilNotes(run, 40);
  ExpectFragments(run, 30, Range(6, 15), "after restart");
}

TEST(MusicTune, ClicksRunAtTheTempoLeftByTheLastTextThatSetOne) {
  SimRun run;
  Game& g = run.g();
  StartMusic(g);
  MusicTrapOff(g);
  RunFor(run, 3);
  TypeText(g, 14, 21, " ");
  const auto& notes = run.machine.Notes();
  ASSERT_EQ(notes.size(), 7u);
  // Normal articulation until the first staccato; the click turns it on.
  EXPECT_NEAR(notes[0].sounding, notes[0].length * 7 / 8, 1e-12);
  const Tone click = notes[5];
  const Tone rest = notes[6];
  EXPECT_NEAR(click.frequency, NoteFrequency(4, 5), 1e-9);
  EXPECT_NEAR(click.length + rest.length, 11.25 / 170, 1e-12);
  EXPECT_NEAR(click.sounding, click.length * 3 / 4, 1e-12);
  EXPECT_EQ(rest.frequency, 0);

  const double before_jingle = run.machine.Now();
  PlayMusic(g, kCorrectJingle);
  EXPECT_EQ(run.machine.Now(), before_jingle);  // a jingle returns at once
  ASSERT_EQ(notes.size(), 17u);
  EXPECT_NEAR(notes.back().start + notes.back().length - notes[7].start, 3.158, 0.01);
  TypeText(g, 14, 21, " ");
  ASSERT_EQ(notes.size(), 19u);
  // The click waits behind the jingle on the one speaker.
  EXPECT_NEAR(notes[17].start, notes[16].start + notes[16].length, 1e-9);
  EXPECT_NEAR(notes[17].length + notes[18].length, 11.25 / 190, 1e-12);
  EXPECT_GE(run.machine.Now(), notes[18].start + notes[18].length);

  PlayMusic(g, kWrongJingle);
  ASSERT_EQ(notes.size(), 24u);
  EXPECT_NEAR(notes[23].start + notes[23].length - notes[19].start, 1.895, 0.01);
  // Staccato stays in force after the first correct jingle or click.
  EXPECT_NEAR(notes[19].sounding, notes[19].length * 3 / 4, 1e-12);
}

}  // namespace
}  // namespace zeko
