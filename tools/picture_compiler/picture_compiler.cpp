// Build step and viewer for the full-screen pictures.
//   picture_compiler SOURCE.txt OUTPUT.000      compile a picture source
//   picture_compiler --show [--mono] FILE       print a source or a screen image file
//                                               in the terminal with ANSI colours
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "formats/picture_source.h"
#include "formats/screen_file_codec.h"
#include "platform/safe_file.h"
#include "shared/result.h"

namespace {

zeko::Result<std::string> ReadFile(const std::string& path) {
  using Read = zeko::Result<std::string>;
  // Binary mode, because this reader serves both text sources and screen image files, whose bytes
  // must arrive without line-end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Read::Failed(path + ": cannot be read");
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return Read::Failed(path + ": cannot be read");
  return Read{std::move(bytes), {}};
}

int Show(const std::string& path, bool mono) {
  const zeko::Result<std::string> read = ReadFile(path);
  if (!read) {
    std::cerr << read.error << "\n";
    return 1;
  }
  const std::string& bytes = *read.value;
  zeko::picture::Cells cells{};
  // The first byte picks the format: kScreenSignature means a screen image to decode, anything
  // else, an empty file included, is compiled as source. The cast matters where char is signed, as
  // a byte of 0x80 or more would compare as negative.
  if (!bytes.empty() && static_cast<uint8_t>(bytes[0]) == zeko::kScreenSignature) {
    std::vector<uint8_t> file(bytes.begin(), bytes.end());
    uint8_t page[zeko::kPageBytes] = {};
    const auto decoded = zeko::DecodeScreenFile(file, page, sizeof page);
    if (!decoded) {
      std::cerr << path << ": " << decoded.error.English() << "\n";
      return 1;
    }
    // cells.size() serves as a byte count here, so the copy relies on one-byte elements and on
    // page being at least that long.
    std::memcpy(cells.data(), page, cells.size());
  } else {
    const auto compiled = zeko::picture::CompilePicture(bytes, path);
    for (const auto& e : compiled.errors) std::cerr << e << "\n";
    if (!compiled.ok()) return 1;
    cells = compiled.cells;
  }
  std::cout << zeko::picture::RenderAnsi(cells.data(), mono);
  return 0;
}

int Compile(const std::string& source_path, const std::string& output_path) {
  const zeko::Result<std::string> source = ReadFile(source_path);
  if (!source) {
    std::cerr << source.error << "\n";
    return 1;
  }
  const auto compiled = zeko::picture::CompilePicture(*source.value, source_path);
  for (const auto& e : compiled.errors) std::cerr << e << "\n";
  if (!compiled.ok()) return 1;
  // Reached only when the source compiled, so a source with errors leaves an existing output file
  // untouched.
  const std::vector<uint8_t> file = zeko::picture::PictureFile(compiled.cells);
  // Written beside the target and renamed, so a failed build never leaves half a picture.
  const zeko::Status written = zeko::WriteFileAtomically(output_path, file.data(), file.size());
  if (!written) {
    std::cerr << output_path << ": " << written.error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the compile form because "--show FILE" also has argc 3 and would otherwise be
  // taken as a source and an output. With "--show --mono FILE" argc is 4 and the file is argv[3];
  // four arguments without --mono in the middle fall through to the usage text.
  if (argc >= 3 && std::strcmp(argv[1], "--show") == 0) {
    const bool mono = argc == 4 && std::strcmp(argv[2], "--mono") == 0;
    if (argc == 3 || mono) return Show(argv[argc - 1], mono);
  } else if (argc == 3) {
    return Compile(argv[1], argv[2]);
  }
  std::cerr << "usage: picture_compiler SOURCE.txt OUTPUT.000\n"
               "       picture_compiler --show [--mono] FILE\n";
  // 2 marks a wrong command line, 1 a file that could not be read, compiled, decoded or written.
  return 2;
}
