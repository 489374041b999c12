// An archive's members read in place: each one's bytes as stored, whether
// the fast inflater reads it (a plain zip's deflated member) or the archive
// library does (anything else), and damage found and told either way.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/support/packetBuilder.h"
#include "tests/support/tempDir.h"
#include "tools/archiveReading.h"

namespace mstest {
namespace {

using ms::unpack::ArchiveReader;

// Far above the size of any member here, so that the cap plays no part where it is passed.
constexpr unsigned long long NoCap = 1ULL << 40;

// Text that compresses to more than one of the inflater's input buffers.
std::string bigText() {
  std::string text;
  // A fixed seed makes the same text on every run. The varying numbers keep it from shrinking to
  // almost nothing, as a repeated phrase would.
  unsigned seed = 7;
  while (text.size() < 400000) {
    seed = seed * 1103515245 + 12345;
    text += std::to_string(seed % 99991) + (seed % 11 == 0 ? "\r\n" : " ");
  }
  return text;
}

// Built once, as the large text is costly to make. The set has a short member, a large one, an
// empty one and one in a folder.
const std::vector<ArchiveMember>& members() {
  static const std::vector<ArchiveMember> all = {
      {"CONTROL.DAT", "BOARD\r\n", "", false},
      {"MESSAGES.DAT", bigText(), "", false},
      {"EMPTY.TXT", "", "", false},
      {"DOS/NESTED.TXT", "in a folder", "", false},
  };
  return all;
}

// The member's bytes read in pieces of an odd size; false (with `failure`
// set) when a read fails.
bool readMember(ArchiveReader& reader, size_t index, std::string& out, std::string& failure) {
  auto member = reader.open(index);
  // A member that can't be opened has its reason in the reader; one that fails while being read
  // has it in the member.
  if (!member) {
    failure = reader.reason();
    return false;
  }
  // An odd size, so that the pieces do not line up with buffers of even size and reads have to
  // carry on across their edges.
  char piece[777];
  // Zero is the end of the member and a negative count a failure; the bytes read before a failure
  // stay in `out`.
  for (long got; (got = member->read(piece, sizeof piece)) != 0;) {
    if (got < 0) {
      failure = member->failure();
      return false;
    }
    out.append(piece, static_cast<size_t>(got));
  }
  return true;
}

size_t indexOf(const ArchiveReader& reader, const std::string& name) {
  for (size_t i = 0; i < reader.members().size(); ++i)
    if (reader.members()[i].name == name) return i;
  // Not found gives the member count, an index just past the end.
  return reader.members().size();
}

// The offset of the zip's central directory entry for `name`.
size_t directoryEntry(const std::string& zip, const std::string& name) {
  // The name follows the entry's 46 fixed bytes. Only its own length is compared, so a longer name
  // that begins with it would match as well.
  for (size_t e = zip.find("PK\x01\x02"); e != std::string::npos; e = zip.find("PK\x01\x02", e + 4))
    if (zip.compare(e + 46, name.size(), name) == 0) return e;
  return std::string::npos;
}

// The offset of the zip's local header for `name`.
size_t localHeader(const std::string& zip, const std::string& name) {
  // As above, but a local header has 30 fixed bytes before the name.
  for (size_t e = zip.find("PK\x03\x04"); e != std::string::npos; e = zip.find("PK\x03\x04", e + 4))
    if (zip.compare(e + 30, name.size(), name) == 0) return e;
  return std::string::npos;
}

// Changes a four-byte field in place; memcpy is used because a field can start at any offset,
// aligned or not.
void addToField(std::string& zip, size_t at, int delta) {
  uint32_t v;
  std::memcpy(&v, zip.data() + at, 4);
  v = static_cast<uint32_t>(static_cast<int64_t>(v) + delta);
  std::memcpy(zip.data() + at, &v, 4);
}

TEST(ArchiveReading, EveryMemberReadsBackAsStored) {
  struct Case {
    const char* name;
    ArchiveFormat format;
    std::function<void(std::string&)> change;  // of the written archive's bytes
  };
  const Case cases[] = {
      {"deflated zip", ArchiveFormat::Zip, nullptr},
      {"stored zip", ArchiveFormat::ZipStored, nullptr},
      {"zip with a comment", ArchiveFormat::Zip,
       [](std::string& zip) {
         // A signature inside the comment is not the end record's.
         const std::string comment = "made PK\x05\x06 by hand, and the comment goes on a while";
         // Searched for before the comment is added, since the signature inside the comment would
         // otherwise be the last one.
         const size_t end = zip.rfind("PK\x05\x06");
         // The comment's length is at offset 20 of the end record. It fits the low byte, so the
         // high byte can stay as it is.
         zip[end + 20] = static_cast<char>(comment.size());
         zip += comment;
       }},
      {"7-Zip", ArchiveFormat::SevenZip, nullptr},
      {"tar.gz", ArchiveFormat::TarGz, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "packet.qwk";
    writeArchive(path, c.format, members());
    if (c.change) {
      std::string bytes = readFile(path);
      c.change(bytes);
      writeFile(path, bytes);
    }
    ArchiveReader reader(path, NoCap);
    ASSERT_TRUE(reader.list()) << reader.reason();
    ASSERT_EQ(reader.members().size(), members().size());
    for (const ArchiveMember& m : members()) {
      // Members are looked up without their folder: "DOS/NESTED.TXT" becomes "NESTED.TXT". For a
      // name with no slash npos + 1 is 0, and the whole name stays.
      const std::string name = m.name.substr(m.name.find('/') + 1);
      std::string out, failure;
      EXPECT_TRUE(readMember(reader, indexOf(reader, name), out, failure)) << name << ": " << failure;
      // Compared inside EXPECT_TRUE so that a mismatch reports the sizes and does not print some
      // 400,000 bytes.
      EXPECT_TRUE(out == m.contents) << name << ": " << out.size() << " bytes read of " << m.contents.size();
    }
  }
}

// Two members of one name are each read as they are, not one for the other.
TEST(ArchiveReading, MembersOfOneNameAreReadApart) {
  TempDir dir;
  const std::string path = dir / "twice.qwk";
  // The two differ only by folder, so they are opened by index below; indexOf would find just the
  // first of a name.
  writeArchive(path, ArchiveFormat::Zip, {{"A.TXT", "first", "", false}, {"DIR/A.TXT", "second", "", false}});
  ArchiveReader reader(path, NoCap);
  ASSERT_TRUE(reader.list());
  ASSERT_EQ(reader.members().size(), 2u);
  std::string first, second, failure;
  EXPECT_TRUE(readMember(reader, 0, first, failure));
  EXPECT_TRUE(readMember(reader, 1, second, failure));
  EXPECT_EQ(first, "first");
  EXPECT_EQ(second, "second");
}

TEST(ArchiveReading, DamageAndTheCapEndTheReadWithAReason) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> change;
    unsigned long long cap;
    const char* told;
  };
  const Case cases[] = {
      {"data changed late",
       [](std::string& zip) {
         // The first match is the name in the member's local header, and the next local header
         // marks where its data ends.
         const size_t at = zip.find("MESSAGES.DAT"), next = zip.find("PK\x03\x04", at);
         // Nine tenths of the way: from 1000 to 201000 this is 181000. The damage lies in the
         // compressed data, well after the reading has begun.
         const size_t late = at + (next - at) * 9 / 10;
         for (size_t i = late; i < late + 40; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5a);
       },
       NoCap, "ZIP"},
      {"another CRC in the directory",
       [](std::string& zip) { addToField(zip, directoryEntry(zip, "MESSAGES.DAT") + 16, 1); }, NoCap, "ZIP"},
      {"a larger size in both headers",
       [](std::string& zip) {
         // The uncompressed size is at offset 24 of the directory entry and 22 of the local
         // header. Both change alike, so that the headers agree with each other and only the data
         // itself contradicts them.
         addToField(zip, directoryEntry(zip, "MESSAGES.DAT") + 24, 1);
         addToField(zip, localHeader(zip, "MESSAGES.DAT") + 22, 1);
       },
       NoCap, "ZIP"},
      {"a smaller size in both headers",
       [](std::string& zip) {
         // One byte too few is the opposite case: the data goes on after the stated size has been
         // reached.
         addToField(zip, directoryEntry(zip, "MESSAGES.DAT") + 24, -1);
         addToField(zip, localHeader(zip, "MESSAGES.DAT") + 22, -1);
       },
       NoCap, "ZIP"},
      {"past the cap", nullptr, 100000, "more than 100000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "hurt.qwk";
    writeArchive(path, ArchiveFormat::Zip, members());
    if (c.change) {
      std::string bytes = readFile(path);
      c.change(bytes);
      writeFile(path, bytes);
    }
    ArchiveReader reader(path, c.cap);
    // Listing has to succeed even for the changed archives; the trouble is to come up only when
    // the member is read.
    ASSERT_TRUE(reader.list()) << reader.reason();
    std::string out, failure;
    EXPECT_FALSE(readMember(reader, indexOf(reader, "MESSAGES.DAT"), out, failure));
    // Looks for a part of the reason, so the rest of its wording is free to change.
    EXPECT_NE(failure.find(c.told), std::string::npos) << failure;
  }
}

}  // namespace
}  // namespace mstest
