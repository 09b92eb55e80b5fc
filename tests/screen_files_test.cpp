// Screen image files and snapshots: the codec, the slot files and their failures.
#include "screen/screen_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/test_support.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, so tests check the size before they look
// into the bytes.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces an existing file's content. The stream closes on return, so the file is complete for
// the next read.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Every byte of the region different, blink bits and the hidden tail included.
void FillPattern(TextPage& page, int seed) {
  // Since 7 is odd, 256 neighbouring bytes take all 256 values before the pattern repeats. Seed 3
  // gives 3, 10, 17 and so on. Another seed from 0 to 255 changes each byte, and byte 0 is the
  // seed itself.
  for (int i = 0; i < kPageBytes; ++i) page.bytes[i] = static_cast<uint8_t>(i * 7 + seed);
}

TEST(ScreenFiles, SaveThenRestoreGivesBackAll4096BytesAndKeepsCursorAndColour) {
  test::SimRun run;
  Game& g = run.g();
  TextPage& page = run.machine.Page();
  FillPattern(page, 3);
  const auto saved = page.bytes;
  // Set to values of its own before the save, so a restore that reset the cursor or the colours
  // would show.
  g.console = {12, 40, false, 31, 4};

  SaveScreen(g, 1);
  // Overwrites the page, so the bytes compared below must have come back from the snapshot.
  FillPattern(page, 99);
  RestoreScreen(g, 1);

  EXPECT_EQ(page.bytes, saved);
  EXPECT_EQ(g.console.row, 12);
  EXPECT_EQ(g.console.column, 40);
  EXPECT_EQ(g.console.foreground, 31);
  EXPECT_EQ(g.console.background, 4);
}

TEST(ScreenFiles, SnapshotFileIsHeaderPlusPageUnderTheSlotName) {
  struct Case {
    bool mono;
    uint8_t segment_high;
  };
  for (const Case c : {Case{false, 0xB8}, Case{true, 0xB0}}) {
    test::SimRun run(c.mono);
    FillPattern(run.machine.Page(), 5);
    SaveScreen(run.g(), 1);

    const std::vector<uint8_t> file = ReadBytes(run.folder / "SCRBC 1");
    ASSERT_EQ(file.size(), 7u + kPageBytes) << "mono " << c.mono;
    const std::vector<uint8_t> header(file.begin(), file.begin() + 7);
    // Numbers are stored low byte first: 00 and segment_high make B800 or B000, and the final 00
    // 10 is the length, 0x1000 or 4096 bytes.
    EXPECT_EQ(header, (std::vector<uint8_t>{0xFD, 0x00, c.segment_high, 0x00, 0x00, 0x00, 0x10}));
    EXPECT_TRUE(std::equal(file.begin() + 7, file.end(), run.machine.Page().bytes.begin()));
  }
}

TEST(ScreenFiles, EachSlotIsItsOwnFile) {
  EXPECT_EQ(SnapshotName(1), "SCRBC 1");
  EXPECT_EQ(SnapshotName(3), "SCRBC 3");
  EXPECT_EQ(SnapshotName(5), "SCRBC 5");

  test::SimRun run;
  TextPage& page = run.machine.Page();
  FillPattern(page, 1);
  const auto first = page.bytes;
  SaveScreen(run.g(), 1);
  FillPattern(page, 2);
  SaveScreen(run.g(), 3);
  FillPattern(page, 3);
  SaveScreen(run.g(), 3);  // a save replaces the slot's earlier snapshot

  RestoreScreen(run.g(), 1);
  // The two saves to slot 3 in between must leave slot 1 alone.
  EXPECT_EQ(page.bytes, first);
  RestoreScreen(run.g(), 3);
  // Byte 0 equals the seed, so 3 means the second save to this slot, and 2 would mean the first.
  EXPECT_EQ(page.bytes[0], 3);
}

TEST(ScreenFiles, LengthFieldDecidesHowMuchOfThePageIsReplaced) {
  test::SimRun run;
  TextPage& page = run.machine.Page();
  // A value that the file does not contain, so bytes the load leaves alone can be told from those
  // it replaces.
  page.bytes.fill(0xAA);
  std::vector<uint8_t> cells(kVisibleBytes, 0x11);
  WriteBytes(run.folder / "PIC.000", EncodeScreenFile(0xB800, cells.data(), cells.size()));

  LoadScreen(run.g(), "PIC.000");

  // The file's length is kVisibleBytes, so the load must stop there and the hidden tail of the
  // page keeps its old bytes.
  EXPECT_TRUE(std::all_of(page.bytes.begin(), page.bytes.begin() + kVisibleBytes,
                          [](uint8_t b) { return b == 0x11; }));
  EXPECT_TRUE(std::all_of(page.bytes.begin() + kVisibleBytes, page.bytes.end(),
                          [](uint8_t b) { return b == 0xAA; }));
}

TEST(ScreenFiles, LengthBeyondThePageLoadsOnlyWhatFits) {
  // 0xFFFF is the most that the two-byte length field can state, far more than the 4096 bytes of a
  // page.
  std::vector<uint8_t> data(0xFFFF);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> file = EncodeScreenFile(0xB800, data.data(), data.size());

  // A guard after the page shows any write past its end.
  std::vector<uint8_t> buffer(kPageBytes + 64, 0x5A);
  // The last argument is the room in the buffer. Data beyond it is dropped without an error, so
  // decoding still succeeds.
  const auto decoded = DecodeScreenFile(file, buffer.data(), kPageBytes);
  EXPECT_TRUE(decoded) << decoded.error.English();
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + kPageBytes, data.begin()));
  EXPECT_TRUE(
      std::all_of(buffer.begin() + kPageBytes, buffer.end(), [](uint8_t b) { return b == 0x5A; }));

  // So does the load itself, through a file on disk.
  test::SimRun run;
  WriteBytes(run.folder / "BIG.000", file);
  LoadScreen(run.g(), "BIG.000");
  EXPECT_TRUE(
      std::equal(run.machine.Page().bytes.begin(), run.machine.Page().bytes.end(), data.begin()));
}

TEST(ScreenFiles, UnloadableFilesEndTheProgramNamingTheFileAndLeaveThePage) {
  const std::vector<uint8_t> cells(kPageBytes, 0x22);
  std::vector<uint8_t> good = EncodeScreenFile(0xB800, cells.data(), cells.size());
  // One changed byte, with the length and data left intact, so the signature alone is the reason
  // for refusal.
  std::vector<uint8_t> wrong_signature = good;
  wrong_signature[0] = 0xFE;
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // none: the file does not exist
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", std::vector<uint8_t>{}},
      {"wrong signature", wrong_signature},
      {"truncated header", std::vector<uint8_t>{0xFD, 0x00, 0xB8}},
      {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    test::SimRun run;
    if (c.bytes) WriteBytes(run.folder / "SCQM.000", *c.bytes);
    // Neither 0x33 nor the file's 0x22 can be mistaken for the other: a load that copied data
    // before finding the fault would change the page.
    run.machine.Page().bytes.fill(0x33);
    try {
      LoadScreen(run.g(), "SCQM.000");
      // Reached only when LoadScreen returns instead of throwing.
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find("SCQM.000"), std::string::npos) << c.what;
    }
    EXPECT_EQ(run.machine.Page().bytes[0], 0x33) << c.what;
  }

  test::SimRun run;
  EXPECT_THROW(RestoreScreen(run.g(), 5), FatalError);  // slot never saved
}

// Only the slot's file may be in the folder after a save, whatever was planted there.
void ExpectOnlySnapshotAnd(const fs::path& folder, const std::vector<std::string>& others) {
  // Names in `others` are allowed but not required, so callers check separately that those files
  // are intact.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "SCRBC 1" || std::find(others.begin(), others.end(), name) != others.end())
        << "left behind: " << name;
  }
}

TEST(ScreenFiles, ASaveNeverWritesThroughAPlantedLink) {
  // A symbolic link at the name a save might write first, and a hard link to the old
  // snapshot: the victim files keep their bytes, the slot gets the new page.
  test::SimRun run;
  TextPage& page = run.machine.Page();
  const std::vector<uint8_t> victim_bytes = {'k', 'e', 'e', 'p'};
  WriteBytes(run.folder / "victim", victim_bytes);
  // The link's relative target is resolved from the link's own folder, so it points at the victim
  // file beside it.
  fs::create_symlink("victim", run.folder / "SCRBC 1.new");
  FillPattern(page, 7);
  SaveScreen(run.g(), 1);
  // Both names now share one file. A second save that wrote into it in place would change "hard"
  // as well, so the save has to put a new file under the slot's name.
  fs::create_hard_link(run.folder / "SCRBC 1", run.folder / "hard");
  const std::vector<uint8_t> first = ReadBytes(run.folder / "SCRBC 1");
  FillPattern(page, 8);
  SaveScreen(run.g(), 1);

  EXPECT_EQ(ReadBytes(run.folder / "victim"), victim_bytes);
  EXPECT_EQ(ReadBytes(run.folder / "hard"), first);
  const std::vector<uint8_t> second = ReadBytes(run.folder / "SCRBC 1");
  ASSERT_EQ(second.size(), 7u + kPageBytes);
  EXPECT_TRUE(std::equal(page.bytes.begin(), page.bytes.end(), second.begin() + 7));
  // The planted link is still allowed here: the save has to get round it, not remove it.
  ExpectOnlySnapshotAnd(run.folder, {"victim", "SCRBC 1.new", "hard"});
}

TEST(ScreenFiles, FailedSaveKeepsTheOldSnapshotLeavesNoTemporaryFileAndSaysWhy) {
  test::SimRun run;
  TextPage& page = run.machine.Page();
  FillPattern(page, 7);
  SaveScreen(run.g(), 1);
  const std::vector<uint8_t> before = ReadBytes(run.folder / "SCRBC 1");

  // A file-size limit below a snapshot's size: the write fails part-way, as on a full disk.
  struct rlimit old_limit {};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
  // again afterwards.
  struct rlimit small = old_limit;
  // A snapshot takes 7 + 4096 = 4103 bytes, so the write starts but cannot finish.
  small.rlim_cur = 1000;
  // Without this the signal would end the whole test program, since the save runs in this process
  // and not in a child.
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // A different page from the saved one, so a partly replaced snapshot could not pass for the old
  // one.
  FillPattern(page, 8);
  std::string why;
  try {
    SaveScreen(run.g(), 1);
  } catch (const FatalError& e) {
    // The message is only stored here. The checks wait until the limit and the signal handler are
    // back, so other file writes in this process are not caught by them.
    why = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  // An empty string here would mean that the save did not throw at all.
  EXPECT_EQ(why, "SCRBC 1: cannot be written (" + std::string(std::strerror(EFBIG)) + ")");
  EXPECT_EQ(ReadBytes(run.folder / "SCRBC 1"), before);
  ExpectOnlySnapshotAnd(run.folder, {});
}

}  // namespace
}  // namespace zeko
