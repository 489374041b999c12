// The unpacker's disk margin, on disks of given sizes: the free space shrinks
// by what the unpacker has written, as on a real disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/packetBuilder.h"
#include "tests/support/tempDir.h"
#include "tools/unpack.h"

namespace mstest {
namespace {

namespace fs = std::filesystem;
using ms::unpack::Outcome;
using ms::unpack::Rounding;

constexpr unsigned long long KB = 1000, MB = 1000 * KB, GB = 1000 * MB, TB = 1000 * GB;

// A disk of `total` bytes with `free` of them free before the unpack.
ms::unpack::MeasureDisk disk(unsigned long long free, unsigned long long total) {
  return [=](ms::host::DiskSpace& space) {
    unsigned long long written = 0;
    for (const auto& e : fs::directory_iterator(".")) written += e.is_regular_file() ? e.file_size() : 0;
    space = {free - written, total};
    return true;
  };
}

TEST(Unpack, TheMarginIsSmallAndFixedAndARefusalNamesTheFigures) {
  TempDir dir;
  // 2.5 MB in three members, the last one met only after the refusal.
  writeZip(dir / "packet.qwk", {{"CONTROL.DAT", std::string(500 * KB, 'c')},
                                {"MESSAGES.DAT", std::string(1500 * KB, 'm')},
                                {"001.NDX", std::string(500 * KB, 'n')}});
  fs::create_directory(dir / "work");
  struct Case {
    unsigned long long free, total;
    std::optional<unsigned long long> margin;  // none: the default
    std::string complaint;                     // "" when it unpacks
  };
  const Case cases[] = {
      {40 * GB, 1 * TB, {}, ""},
      {80 * MB, 2 * GB, {}, ""},
      {7 * MB, 2 * GB, {}, ""},  // 2.5 MB and the 4 MiB margin fit
      {1100 * KB, 2 * GB, {}, "unpacking stopped: needs 6.7 MB, 1.1 MB free"},
      {5 * MB, 2 * GB, {}, "unpacking stopped: needs 6.7 MB, 5.0 MB free"},  // stopped part way
      {80 * MB, 2 * GB, 100 * MB, "unpacking stopped: needs 102.5 MB, 80.0 MB free"},
      {3 * MB, 2 * GB, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.free) + " free");
    InDirectory in(dir / "work");
    ms::unpack::Limits limits;
    if (c.margin) limits.minFree = *c.margin;
    limits.measureDisk = disk(c.free, c.total);
    std::vector<std::string> complaints;
    const Outcome outcome = ms::unpack::unpackArchive(dir / "packet.qwk", limits, [&](const std::string& line) {
      complaints.push_back(line);
    });
    if (c.complaint.empty()) {
      EXPECT_EQ(outcome, Outcome::Unpacked);
      EXPECT_TRUE(complaints.empty());
      EXPECT_EQ(fs::file_size("001.NDX"), 500 * KB);
    } else {
      EXPECT_EQ(outcome, Outcome::Stopped);
      EXPECT_EQ(complaints, std::vector<std::string>{dir / "packet.qwk" + ": " + c.complaint});
      EXPECT_TRUE(fs::is_empty("."));
    }
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
  }
}

TEST(Unpack, SizesReadAsPeopleWriteThem) {
  struct Case {
    unsigned long long bytes;
    std::string up, down;
  };
  const Case cases[] = {
      {0, "0 bytes", "0 bytes"},
      {1, "1 byte", "1 byte"},
      {999, "999 bytes", "999 bytes"},
      {1000, "1.0 KB", "1.0 KB"},
      {2'500'000, "2.5 MB", "2.5 MB"},
      {1'149'999, "1.2 MB", "1.1 MB"},
      {999'999'999, "1.0 GB", "999.9 MB"},
      {40 * GB, "40.0 GB", "40.0 GB"},
      {~0ULL, "18.5 EB", "18.4 EB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ms::unpack::sizeText(c.bytes, Rounding::Up), c.up) << c.bytes;
    EXPECT_EQ(ms::unpack::sizeText(c.bytes, Rounding::Down), c.down) << c.bytes;
  }
}

}  // namespace
}  // namespace mstest
