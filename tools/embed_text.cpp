// Build step: turns a UTF-8 data file into a C++ source that holds its text in
// CP437, behind a function `std::string_view NAME()`. Fails on a character that
// has no CP437 form, naming the line.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: embed_text INPUT.txt OUTPUT.cpp FUNCTION\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "embed_text: " << argv[1] << ": cannot be read\n";
    return 1;
  }
  const std::string utf8{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int> lines_with_drops;
  const std::string cp437 = zeko::Utf8LinesToCp437(utf8, &lines_with_drops);
  if (!lines_with_drops.empty()) {
    std::cerr << argv[1] << ":" << lines_with_drops.front() << ": a character with no CP437 form\n";
    return 1;
  }
  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by embed_text; do not edit.\n"
      << "#include <string_view>\n\nnamespace zeko {\n\nstd::string_view " << argv[3]
      << "() {\n  static constexpr char kText[] =\n      \"";
  int column = 0;
  for (unsigned char c : cp437) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out << buf;
    if (++column == 24) {
      out << "\"\n      \"";
      column = 0;
    }
  }
  out << "\";\n  return std::string_view(kText, sizeof kText - 1);\n}\n\n}  // namespace zeko\n";
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::cerr << "embed_text: " << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
