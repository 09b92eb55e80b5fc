/*
 * Checks the text readers at three levels: TextLines cuts a text into numbered lines, the Trim
 * functions strip chosen characters from the ends, and LineCursor reads items from one line while
 * keeping the line and column for messages. The cases lean on the edges: empty input, mixed line
 * endings, a missing closing quote and reads at the end of a line.
 */
#include "formats/text_scan.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeko {
namespace {

// Reads the text to its end and returns copies of the lines; Count() is asked only after Next()
// has run dry.
std::vector<std::string> AllLines(std::string_view text, int* count = nullptr) {
  TextLines lines(text);
  std::vector<std::string> out;
  int expected_number = 0;
  while (const auto line = lines.Next()) {
    EXPECT_EQ(line->number, ++expected_number) << "lines are numbered in order from 1";
    out.emplace_back(line->text);
  }
  if (count != nullptr) *count = lines.Count();
  return out;
}

TEST(TextScan, LinesEndAtLineBreaksWithoutAnEmptyLastLine) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"a\r\r\n", {"a\r"}},  // only the '\r' of a CR LF ending goes
      {"a\rb\n", {"a\rb"}},  // a lone '\r' inside is text
      {" x \n\n# c", {" x ", "", "# c"}},
  };
  for (const Case& c : cases) {
    // No list has -1 lines, so a count that was never written fails the comparison.
    int count = -1;
    EXPECT_EQ(AllLines(c.text, &count), c.lines) << c.text;
    EXPECT_EQ(count, static_cast<int>(c.lines.size())) << c.text;
  }
}

TEST(TextScan, TrimTakesOnlyTheGivenBlanksFromEachEnd) {
  struct Case {
    std::string_view text, blanks, left, right, both;
  };
  // The blanks are a set, not a sequence: with " \r" the whole tail "\r \r" goes, while with " "
  // alone a tab at the end shields the blanks behind it.
  const Case cases[] = {
      {" \ta b\t ", kBlanks, "a b\t ", " \ta b", "a b"},
      {" \t ", kBlanks, "", "", ""},
      {"", kBlanks, "", "", ""},
      {"\t x \t", " ", "\t x \t", "\t x \t", "\t x \t"},
      {"x\r \r", " \r", "x\r \r", "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << '[' << c.text << ']';
    EXPECT_EQ(TrimRight(c.text, c.blanks), c.right) << '[' << c.text << ']';
    EXPECT_EQ(Trim(c.text, c.blanks), c.both) << '[' << c.text << ']';
  }
}

TEST(TextScan, CursorKnowsTheColumnOfWhatItReads) {
  // Columns count from 1 in the raw line: two blanks put "until" at 3, "3" at 9 and the opening
  // quote at 11.
  LineCursor line({R"(  until 3 "A\"b\\" ,x:y)", 7});
  line.SkipBlanks();
  EXPECT_EQ(line.Where(), (TextPosition{7, 3}));
  EXPECT_EQ(line.TakeWord(), "until");
  line.SkipBlanks();
  EXPECT_EQ(line.TakeWord(), "3");
  line.SkipBlanks();
  EXPECT_EQ(line.Where(), (TextPosition{7, 11}));
  EXPECT_EQ(line.TakeQuoted(LineCursor::Escapes::kBackslash), R"(A"b\)");
  // The quoted item takes 8 raw characters, columns 11 to 18, though it yields only 4; the column
  // follows the source, not the result.
  EXPECT_EQ(line.Where(), (TextPosition{7, 19}));
  line.SkipBlanks();
  EXPECT_TRUE(line.Skip(','));
  EXPECT_FALSE(line.Skip(','));
  const std::string_view item = line.TakeUntil(':');
  EXPECT_EQ(item, "x");
  // A piece taken earlier can still be placed after the cursor has moved on: the comma is at 20,
  // so "x" is at 21.
  EXPECT_EQ(line.WhereIn(item, 0), (TextPosition{7, 21}));
  EXPECT_EQ(line.Peek(), ':');
  EXPECT_EQ(line.Rest(), ":y");
  // The stop character is not there, so the rest of the line is taken.
  EXPECT_EQ(line.TakeUntil(','), ":y");
  EXPECT_TRUE(line.AtEnd());
  EXPECT_EQ(line.Peek(), '\0');
  EXPECT_EQ(line.TakeWord(), "");
}

TEST(TextScan, QuotedItemsCloseOrLeaveTheCursorWhereItWas) {
  using E = LineCursor::Escapes;
  struct Case {
    std::string_view line;
    E escapes;
    std::optional<std::string> item;
    std::string_view rest;  // after a read item; the whole line when refused
  };
  // An empty item and a refused one differ: "" reads as an empty string, a refusal gives nullopt.
  // With kBackslash an escaped n is refused, and so is a line that ends in the backslash.
  const Case cases[] = {
      {R"("a b" c)", E::kNone, "a b", " c"},
      {R"("" x)", E::kNone, "", " x"},
      {R"("a\"b)", E::kNone, "a\\", "b"},  // no escapes: the backslash is text
      {R"("a\"b")", E::kBackslash, "a\"b", ""},
      {R"("a\\")", E::kBackslash, "a\\", ""},
      {R"("open)", E::kNone, std::nullopt, R"("open)"},
      {R"("a\nb")", E::kBackslash, std::nullopt, R"("a\nb")"},
      {R"("a\)", E::kBackslash, std::nullopt, R"("a\)"},
      {R"(x "a")", E::kNone, std::nullopt, R"(x "a")"},  // no quote next
  };
  for (const Case& c : cases) {
    LineCursor line({c.line, 1});
    EXPECT_EQ(line.TakeQuoted(c.escapes), c.item) << c.line;
    EXPECT_EQ(line.Rest(), c.rest) << c.line;
  }
}

}  // namespace
}  // namespace zeko
