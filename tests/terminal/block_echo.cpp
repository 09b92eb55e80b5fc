// Test program: reads the shared block it was started with and writes it back,
// encoded, to stdout, followed by its other arguments one a line.
#include <unistd.h>

#include <cstdio>

#include "launchers/hand_over.h"
#include "launchers/options.h"

int main(int argc, char** argv) {
  const zeko::ProgramOptions options = zeko::ParseOptions(argc, argv, zeko::ProgramKind::Launcher);
  const zeko::DecodeResult handed = zeko::ReadBlockFromFd(options.block_fd);
  if (!handed.value) {
    std::fprintf(stderr, "%s\n", handed.error.c_str());
    return 2;
  }
  const std::vector<uint8_t> bytes = zeko::EncodeBlock(*handed.value);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  std::fwrite(&size, sizeof size, 1, stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  for (const std::string& arg : options.pass_on) std::printf("%s\n", arg.c_str());
  return 0;
}
