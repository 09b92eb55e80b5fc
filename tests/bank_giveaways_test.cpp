#include <gtest/gtest.h>

#include "formats/question_format.h"
#include "tests/test_support.h"
#include "tools/bank_checker/giveaways.h"

namespace zeko {
namespace {

using test::Cp;

// Two pairs, one a line, and what the check says about them: the kind of giveaway
// named in the message, or nothing.
struct Case {
  const char* first;
  const char* second;
  const char* kind;  // nullptr: the pairs are sound together
};

std::vector<Giveaway> Check(const Case& c) {
  std::vector<BankProblem> problems;
  auto bank = ParseQuestionBank(Cp(std::string(c.first) + "\n" + c.second + "\n"), &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(bank.size(), 2u);
  return FindGiveaways(bank);
}

TEST(BankGiveaways, FindsPairsThatGiveEachOtherAway) {
  const Case cases[] = {
      // Yes/no twins: the first verdict answers the second.
      {"20VALAS NISÄKÄS, K", "20VALAS KALA, E", "differ in one word"},
      {"20SIILI JYRSIJÄ, E", "ONKO JÄNIS JYRSIJÄ, E", "differ in one word"},
      {"20KOLI POHJOIS-KARJALASSA, K", "SIJAITSEEKO KOLI LAPISSA, E", "second yes/no question"},
      // A question naming another's answer, bare, inflected, in a compound, or in words.
      {"OLIKO SIBELIUS SÄVELTÄJÄ, K", "KUKA SÄVELSI FINLANDIAN, SIBELIUS", "names the answer"},
      {"MIKÄ ON UNKARIN PÄÄKAUPUNKI, BUDAPEST", "MIKÄ JOKI VIRTAA BUDAPESTIN LÄPI, TONAVA",
       "names the answer"},
      {"KUKA VEISTI SIBELIUS-MONUMENTIN, HILTUNEN", "KUKA SÄVELSI FINLANDIAN, SIBELIUS",
       "names the answer"},
      {"20AUSTRALIAN PÄÄKAUPUNKI SYDNEY, E", "02PÄÄKAUPUNKI CANBERRA, AUSTRALIA",
       "names the answer"},
      {"19LYHENNE EU, EUROOPAN UNIONI", "ONKO NORJA EUROOPAN UNIONIN JÄSEN, E", "names the answer"},
      {"21N, TYPPI", "MIKÄ KAASU ON ILMAN PÄÄOSA, TYPPI", "a second time"},
      // Long near twins: the second reads as a repeat of the first.
      {"MIKÄ ON MAAILMAN SYVIN JÄRVI, BAIKAL", "MIKÄ ON SUOMEN SYVIN JÄRVI, PÄIJÄNNE",
       "questions that differ in one word"},
      {"KUKA SUOMALAINEN VOITTI F1-MESTARUUDEN 1982, ROSBERG",
       "KUKA SUOMALAINEN VOITTI F1-MESTARUUDEN 1998, HÄKKINEN",
       "questions that differ in one word"},
      // Sound: other words that merely begin like an answer, numbers, the pair's own
      // answer, yes/no questions two words apart, and a prefix that is no content.
      {"02PÄÄKAUPUNKI ANKARA, TURKKI", "VAIHTAAKO KÄRPPÄ TALVEKSI VALKOISEEN TURKKIIN, K", nullptr},
      {"02PÄÄKAUPUNKI LIMA, PERU", "20PERUNA KOISOKASVI, K", nullptr},
      {"KUKA KALEVALAN NEITO HUKKUI, AINO", "MIKÄ ON SUOMEN AINOA MYRKKYKÄÄRME, KYY", nullptr},
      {"\"MINÄ VUONNA SUOMI LIITTYI EU:HUN\", 1995", "18BRAVEHEART (1995), GIBSON", nullptr},
      {"MIKÄ ON BRASILIAN PÄÄKAUPUNKI, BRASILIA", "KUKA LOI MUUMIT, JANSSON", nullptr},
      {"SIJAITSEEKO HELSINKI UUDELLAMAALLA, K", "SIJAITSEEKO TAMPERE MEREN RANNALLA, E", nullptr},
      {"MIKÄ KYSYMYSSANA KYSYY HENKILÖÄ, KUKA", "07HAMLETIN, SHAKESPEARE", nullptr},
      // Short families show their one word plainly; a code's prefix is no likeness.
      {"MIKÄ ON UNKARIN PÄÄKAUPUNKI, BUDAPEST", "MIKÄ ON PUOLAN PÄÄKAUPUNKI, VARSOVA", nullptr},
      {"02PÄÄKAUPUNKI NAIROBI, KENIA", "02PÄÄKAUPUNKI HANOI, VIETNAM", nullptr},
      {"MIKÄ ON MAAILMAN SYVIN JÄRVI, BAIKAL", "MIKÄ JÄRVI ON SUOMEN SUURIN, SAIMAA", nullptr},
  };
  for (const Case& c : cases) {
    const std::vector<Giveaway> found = Check(c);
    if (c.kind == nullptr) {
      EXPECT_TRUE(found.empty()) << c.first << " / " << c.second << ": " << found[0].message;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.first << " / " << c.second;
    EXPECT_NE(found[0].message.find(c.kind), std::string::npos) << found[0].message;
    // Reported at one pair, naming the line of the other.
    EXPECT_NE(found[0].line, found[0].other_line);
    EXPECT_NE(found[0].message.find("(line " + std::to_string(found[0].other_line) + ")"),
              std::string::npos)
        << found[0].message;
  }
}

}  // namespace
}  // namespace zeko
