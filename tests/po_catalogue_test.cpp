#include "platform/messages/po_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace zeko {
namespace {

using Table = std::unordered_map<std::string, std::string>;

// What gettext would translate, and nothing it would not: the header, an untranslated or
// fuzzy entry, one with plural forms or a context.
TEST(PoCatalogue, ReadsTheTranslatedEntriesOnly) {
  const Table table = ReadPoCatalogue(
      "# comment\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Language: fi\\n\"\n"
      "\n"
      "#: somewhere.cpp:1\n"
      "msgid \"one {1}\"\n"
      "msgstr \"yksi {1}\"\n"
      "msgid \"\"\n"
      "\"two \\\"lines\\\"\\n\"\n"
      "  \"and\\ta tab\"\n"
      "msgstr \"\"\n"
      "\"kaksi \\\"riviä\\\"\\n\"\n"
      "\"ja\\tsarkain\\\\\"\r\n"
      "\r\n"
      "msgid \"untranslated\"\n"
      "msgstr \"\"\n"
      "\n"
      "#, fuzzy\n"
      "msgid \"fuzzy\"\n"
      "msgstr \"epävarma\"\n"
      "\n"
      "msgid \"an apple\"\n"
      "msgid_plural \"{1} apples\"\n"
      "msgstr[0] \"omena\"\n"
      "msgstr[1] \"{1} omenaa\"\n"
      "msgctxt \"menu\"\n"
      "msgid \"Open\"\n"
      "msgstr \"Avaa\"\n"
      "msgid \"last\"\n"
      "msgstr \"viimeinen\"");
  const Table want = {{"one {1}", "yksi {1}"},
                      {"two \"lines\"\nand\ta tab", "kaksi \"riviä\"\nja\tsarkain\\"},
                      {"last", "viimeinen"}};
  EXPECT_EQ(table, want);
}

// The catalogue the browser build carries: every entry of po/fi.po is read, and the
// texts that span lines come out whole.
TEST(PoCatalogue, ReadsTheProjectsFinnishCatalogue) {
  std::ifstream in(ZEKO_SOURCE_DIR "/po/fi.po", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string po{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::size_t entries = 0;
  for (std::size_t at = po.find("\nmsgid "); at != std::string::npos;
       at = po.find("\nmsgid ", at + 1)) {
    ++entries;
  }
  const Table table = ReadPoCatalogue(po);
  EXPECT_EQ(table.size() + 1, entries);  // all but the header
  EXPECT_EQ(table.at("a yes/no question is answered K (yes) or E (no)"),
            "kyllä/ei-kysymyksen vastaus on K (kyllä) tai E (ei)");
  EXPECT_EQ(table.at("The ZEKO 7000 quiz game. Start it with kyscolor or kysmono;\n"
                     "started alone it runs as on a colour display."),
            "ZEKO 7000 -tietovisa. Käynnistä se ohjelmalla kyscolor tai kysmono;\n"
            "yksinään käynnistettynä se toimii kuin värinäytöllä.");
}

}  // namespace
}  // namespace zeko
