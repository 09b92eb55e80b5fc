/*
 * Turns an RGB image into PNG bytes and back, with zlib doing the compression. Writing builds the
 * whole file in memory, three chunks after the signature, and hands it to WriteFileAtomically in
 * one piece. Reading first collects the header and the joined image data, inflates that in one go,
 * then undoes the row filters from top to bottom, because a row may be stored as differences from
 * the one above it.
 */
#include "platform/vga/png_file.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/safe_file.h"

namespace zeko {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Most significant byte first, the order PNG uses: 640 goes out as 00 00 02 80.
void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift & 0xFF));
}

uint32_t Get32(const std::string& s, std::size_t at) {
  uint32_t v = 0;
  // The caller makes sure that four bytes follow `at`. The cast keeps a byte above 0x7F from being
  // sign-extended over the higher bits.
  for (int i = 0; i < 4; ++i)
    v = v << 8 | static_cast<uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The length counts the data alone, while the checksum covers the type and the data. `type` must
// hold at least four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                         static_cast<uInt>(body.size()))));
}

// Picks whichever of a, b and c lies nearest to a + b - c, ties going to a, then b. With 10, 20
// and 12 the estimate is 18, the distances are 8, 2 and 6, and b is taken.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

Status WritePng(const std::filesystem::path& path, const Image& image) {
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  std::string raw;
  raw.reserve((row_bytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    raw.append(reinterpret_cast<const char*>(image.rgb.data()) + y * row_bytes, row_bytes);
  }
  // compressBound gives the worst case. compress2 then sets packed_size to the bytes it used, and
  // the resize cuts off the rest.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return Status::Failed("cannot compress the image");
  }
  packed.resize(packed_size);

  std::string out(kSignature.begin(), kSignature.end());
  std::string header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header += std::string{8, 2, 0, 0, 0};  // 8-bit RGB, deflate, no filter set, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", packed);
  Chunk(out, "IEND", "");

  const Status written = WriteFileAtomically(path, out.data(), out.size());
  if (!written) return Status::Failed(path.string() + ": " + written.error);
  return Status::Done();
}

Result<Image> ReadPng(const std::filesystem::path& path) {
  auto fail = [&path](const char* why) {
    return Result<Image>::Failed(path.string() + ": " + why);
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot be read");
  const std::string s((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (s.size() < 8 || s.compare(0, 8, std::string(kSignature.begin(), kSignature.end())) != 0) {
    return fail("not a PNG file");
  }
  Image image;
  int channels = 0;
  std::string packed;
  // A chunk takes 12 bytes besides its data: length, type and checksum. The loop condition keeps
  // the subtraction below from wrapping, and a length that runs past the end of the file stops the
  // walk.
  for (std::size_t at = 8; at + 12 <= s.size();) {
    const uint32_t length = Get32(s, at);
    if (length > s.size() - at - 12) break;
    const std::string type = s.substr(at + 4, 4);
    const std::string data = s.substr(at + 8, length);
    at += 12 + length;
    if (type == "IHDR" && data.size() >= 13) {
      image.width = static_cast<int>(Get32(data, 0));
      image.height = static_cast<int>(Get32(data, 4));
      const int depth = static_cast<uint8_t>(data[8]), colour = static_cast<uint8_t>(data[9]);
      // Zero channels stands for a refused colour type here, and for a header that never came
      // after the loop.
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      // A dimension above the range of int turns negative in the casts and is caught by the tests
      // against 0.
      if (depth != 8 || channels == 0 || data[12] != 0 || image.width <= 0 || image.height <= 0 ||
          image.width > 16384 || image.height > 16384) {
        return fail("only 8-bit RGB(A) PNG files are read");
      }
    } else if (type == "IDAT") {
      // The image data may be split over several chunks at any byte, so it is inflated only once
      // all of it is joined.
      packed += data;
    } else if (type == "IEND") {
      break;
    }
  }
  if (channels == 0) return fail("no image header");
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * channels;
  uLongf raw_size = static_cast<uLongf>((row_bytes + 1) * static_cast<std::size_t>(image.height));
  std::vector<uint8_t> raw(raw_size);
  // A stream that ends early can still inflate without error, so the size is compared too.
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      raw_size != raw.size()) {
    return fail("damaged image data");
  }
  // The row above the first one counts as zeros.
  std::vector<uint8_t> prev(row_bytes, 0), cur(row_bytes);
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (row_bytes + 1);
    const int filter = line[0];
    for (std::size_t i = 0; i < row_bytes; ++i) {
      // Filters work on bytes, so the left neighbour is the same channel one pixel back. Left of
      // the first pixel counts as 0.
      const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i], c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      int v = line[1 + i];
      switch (filter) {
        case 0:
          break;
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          return fail("unknown row filter");
      }
      // Sums wrap modulo 256, as the filters require: 200 + 100 is stored as 44.
      cur[i] = static_cast<uint8_t>(v);
    }
    // Alpha is dropped only now, because the filters of this row and the next need it.
    for (int x = 0; x < image.width; ++x) {
      for (int k = 0; k < 3; ++k) {
        image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + k] =
            cur[static_cast<std::size_t>(x) * channels + k];
      }
    }
    // The finished row becomes the one above; the old one is overwritten in the next round.
    std::swap(prev, cur);
  }
  return Result<Image>{std::move(image), {}};
}

}  // namespace zeko
