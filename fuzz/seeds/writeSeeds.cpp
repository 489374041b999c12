// fuzz_seeds OUTDIR [SAMPLEDIR]: writes a small seed corpus for each fuzz
// target into OUTDIR/<target> from a few generated packets and every packet
// archive found in SAMPLEDIR. For the packet reader: one seed per packet
// file (CONTROL.DAT, MESSAGES.DAT, the index files), one whole packet per
// seed in its framing, and the archives. For the unpacker: the packets as
// archives of each format written here, with links and paths among the
// members, a bomb, and the sample archives. For the art renderer: a few
// art texts.
#include <archive.h>
#include <archive_entry.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/packetFraming.h"
#include "tests/support/packetBuilder.h"

namespace fs = std::filesystem;
using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;

namespace {

bool sameName(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return a == b;
}

// CONTROL.DAT, MESSAGES.DAT and the first index file as one framed seed.
std::string framed(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string control, messages, index;
  for (const auto& [name, contents] : files) {
    if (sameName(name, "CONTROL.DAT")) control = contents;
    else if (sameName(name, "MESSAGES.DAT")) messages = contents;
    else if (index.empty() && name.size() > 4 && sameName(name.substr(name.size() - 4), ".NDX"))
      index = contents;
  }
  const std::string marker(fuzzsupport::FileMarker);
  return control + marker + messages + marker + index;
}

void writeSeed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<TestPacket> generatedPackets() {
  TestPacket plain;
  TestMessage hello;
  hello.text = "Hello\nsecond line\n\n" + std::string(100, 'x') + "\x1b[1;33mcolour\x1b[0m";
  TestMessage empty;
  empty.text = "";
  plain.messages = {hello, empty};

  TestPacket many;
  many.conferences = {{0, "MAIN", true}, {7, "Local general talk", true}, {4017, "BIG", true},
                      {9, "NOINDEX", false}};
  TestMessage a = hello;
  a.conference = 7;
  a.text = std::string(300, 'y') + "\n\xb0\xb1\xb2 line";
  TestMessage odd = hello;
  odd.conference = 8224;
  odd.indexConference = 0;
  odd.blockCountOverride = 9;
  TestMessage big = hello;
  big.conference = 4017;
  big.rawText = true;
  big.text = "lf\nline\xe3last";
  many.messages = {a, odd, big, hello};
  many.lowerCaseNames = true;
  return {plain, many};
}

void writeGenerated(const fs::path& dir) {
  int n = 0;
  for (const TestPacket& p : generatedPackets()) {
    std::string stem = "gen" + std::to_string(++n);
    auto files = mstest::packetFiles(p);
    for (const auto& [name, contents] : files) writeSeed(dir, stem + "-" + name, contents);
    writeSeed(dir, stem + "-framed", framed(files));
  }
}

void writeGeneratedArchives(const fs::path& dir) {
  using mstest::ArchiveFormat;
  int n = 0;
  for (const TestPacket& p : generatedPackets()) {
    std::vector<mstest::ArchiveMember> members;
    for (const auto& [name, contents] : mstest::packetFiles(p)) members.push_back({name, contents, "", false});
    members.push_back({"sub/../dir\\x.dat", "x", "", false});
    members.push_back({"link", "", "/etc/hostname", false});
    ++n;
    for (auto [format, ext] : {std::pair{ArchiveFormat::Zip, "zip"}, std::pair{ArchiveFormat::SevenZip, "7z"},
                               std::pair{ArchiveFormat::TarGz, "tgz"}})
      mstest::writeArchive((dir / ("gen" + std::to_string(n) + "." + ext)).string(), format, members);
  }
  // More than the fuzz target's cap of 1 MiB, from a couple of kilobytes.
  mstest::writeArchive((dir / "bomb.zip").string(), ArchiveFormat::Zip,
                       {{"MESSAGES.DAT", std::string(2 << 20, ' '), "", false}});
  // An empty stored member and then nothing: libarchive fails the next
  // header without giving a reason.
  writeSeed(dir, "noreason.zip", std::string("PK\3\4\x14\0\0\0\0\0\0\0\x21\0", 14) +
                                     std::string(12, '\0') + std::string("\1\0\0\0a", 5));
}

void writeSample(const fs::path& dir, const fs::path& packet) {
  std::string stem = packet.filename().string();
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  std::vector<std::pair<std::string, std::string>> files;
  if (archive_read_open_filename(a, packet.c_str(), 65536) == ARCHIVE_OK) {
    archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      std::string data;
      char buffer[65536];
      for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;)
        data.append(buffer, static_cast<std::size_t>(got));
      files.emplace_back(fs::path(archive_entry_pathname(e)).filename().string(), data);
    }
  }
  archive_read_free(a);
  for (const auto& [name, contents] : files) writeSeed(dir, stem + "-" + name, contents);
  if (!files.empty()) writeSeed(dir, stem + "-framed", framed(files));
  std::ifstream in(packet, std::ios::binary);
  writeSeed(dir, stem, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// Art for the renderer: cursor moves, colours in each notation, strings
// open and closed, and parameter lists longer than the emulator holds.
void writeArt(const fs::path& dir) {
  const std::string e = "\x1b";
  writeSeed(dir, "moves", "AAAA\n" + e + "[A" + e + "[6CBB" + e + "[s\n" + e + "[3;5HP" + e + "[u" + e + "[K");
  writeSeed(dir, "colours", e + "[1;5;31;44mR" + e + "[0m@X1Fq|12x|20y" + e + "[38;5;200;48;2;1;2;3mz");
  writeSeed(dir, "strings", e + "]0;title\a" + e + "Pdcs" + e + "\\" + e + "Popen\n" + e + "[?7h" + e + "[2J");
  writeSeed(dir, "params", e + "[" + std::string(40, '1') + ";2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18H\xdb\x9b");
}

// Searches: a flags byte, the words, then records of a name and a memo,
// each ended by 01h, the name by 02h.
void writeSearches(const fs::path& dir) {
  const std::string end = "\x01", name = "\x02";
  const auto flags = [](char f) { return std::string(1, f); };
  writeSeed(dir, "words",
            flags('\0') + "fox quick" + end + "Fox" + name + "the quick brown fox" + end + "ann" + name +
                "fox fox FOX, afox foxy" + end + "bob" + name + "quick-fox" + end);
  writeSeed(dir, "phrase", flags('\x01') + "a a" + end + "x" + name + "a a a b" + end + "y" + name + "a" + end);
  writeSeed(dir, "bytes",
            flags('\x02') + "caf\x82" + end + "Caf\x82" + name + "caf\x82 au lait, M\x81ller" + end + "long" + name +
                std::string(300, 'x') + " tail" + end);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTDIR [SAMPLEDIR]\n");
    return 2;
  }
  const fs::path packets = fs::path(argv[1]) / "packetFuzz";
  const fs::path archives = fs::path(argv[1]) / "unpackFuzz";
  fs::create_directories(packets);
  fs::create_directories(archives);
  writeGenerated(packets);
  writeGeneratedArchives(archives);
  const fs::path art = fs::path(argv[1]) / "ansiFuzz";
  fs::create_directories(art);
  writeArt(art);
  const fs::path searches = fs::path(argv[1]) / "fullTextFuzz";
  fs::create_directories(searches);
  writeSearches(searches);
  std::error_code ec;
  if (argc > 2 && fs::is_directory(argv[2], ec))
    for (const auto& entry : fs::directory_iterator(argv[2])) {
      std::string ext = entry.path().extension().string();
      if (ext.size() != 4 || (ext[1] != 'q' && ext[1] != 'Q')) continue;
      writeSample(packets, entry.path());
      fs::copy_file(entry.path(), archives / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  return 0;
}
