/*
 * Checks the text made for a player who listens instead of looking. Picture rows are laid out as
 * page cells and reduced to their words, wrapped lines are joined into one sentence, and counts
 * are put into their Finnish singular or plural form.
 */
#include "screen/announce.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_page.h"
#include "tests/test_support.h"

namespace zeko {
namespace {

using test::Cp;

// One picture row (UTF-8, at most 80 columns) as the words a player hears.
std::string WordsOfRow(const std::string& utf8) {
  // Cells are character and attribute pairs, so characters go on even offsets: the 80th lands on
  // 158, and a longer row would spill into the next one.
  std::vector<uint8_t> cells(kVisibleBytes, 0);
  for (int i = 0; i < kVisibleBytes; i += 2) cells[static_cast<std::size_t>(i)] = ' ';
  const std::string row = Cp(utf8);
  for (std::size_t i = 0; i < row.size(); ++i) cells[2 * i] = static_cast<uint8_t>(row[i]);
  return PictureWords(cells.data());
}

TEST(Announce, PictureRowsKeepTheirWordsAndDropThePicture) {
  // Letter-spaced headings close up while wider gaps still part words, and a dash survives between
  // words but not at the start of a row.
  const struct {
    const char* row;
    const char* words;
  } cases[] = {
      {"║  KAKSI KILPAILIJAA - YKSI NÄPPÄIMISTÖ  ║", "KAKSI KILPAILIJAA - YKSI NÄPPÄIMISTÖ"},
      {"║  F1 = OHJE    ║", "F1 = OHJE"},
      {"╔═══╡ Z E K O   7 0 0 0   -   P E L I O H J E E T ╞═══╗", "ZEKO 7000 - PELIOHJEET"},
      {"║        ≡≡≡  T  I  E  T  O  V  I  S  A  ≡≡≡   ║", "TIETOVISA"},
      {"║ ■ VUORO   ║", "VUORO"},
      {"║ ███▀███ ▄▄▄ ░░░ · ∙ * ─ ║", ""},
      {"║  ◄╡  YLI 400 KYSYMYSTÄ KAIKILTA ALOILTA!  ║", "YLI 400 KYSYMYSTÄ KAIKILTA ALOILTA!"},
      {"║ (esim. 1917). Kyllä/ei-kysymyksiin ║", "(esim. 1917). Kyllä/ei-kysymyksiin"},
      {"A - B", "A - B"},
      {"- A", "A"},
  };
  for (const auto& c : cases) EXPECT_EQ(WordsOfRow(c.row), Cp(c.words)) << c.row;
}

TEST(Announce, LinesJoinAndAHyphenAtTheEndRunsOn) {
  // The empty line adds no extra blank, and "- A" keeps its dash here because words precede it.
  EXPECT_EQ(JoinLines({"ITSELLESI KULMIO OY:N ENG-", "LANNIN KIELIOHJELMA", "", "- A"}),
            "ITSELLESI KULMIO OY:N ENGLANNIN KIELIOHJELMA - A");
  // A hyphen after a blank is a dash, so it stays.
  EXPECT_EQ(JoinLines({"A -", "B"}), "A - B");
}

TEST(Announce, CountsTakeTheirFinnishForm) {
  EXPECT_EQ(PointsText(1), "1 PISTE");
  // Zero takes the same form as larger counts; only 1 is singular.
  EXPECT_EQ(PointsText(0), Cp("0 PISTETTÄ"));
  EXPECT_EQ(PointsText(220), Cp("220 PISTETTÄ"));
  EXPECT_EQ(LampsText(1), "1 LAMPPU");
  EXPECT_EQ(LampsText(10), "10 LAMPPUA");
}

}  // namespace
}  // namespace zeko
