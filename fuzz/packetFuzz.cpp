// The packet reader reading an unpacked packet from untrusted bytes: the
// control file, the index, the message blocks and their text.
//
// Framing: the input is CONTROL.DAT, MESSAGES.DAT and 000.NDX separated by
// FileMarker (fuzz/packetFraming.h). An input without the marker is one file, placed by its
// shape (a whole number of 128-byte blocks: MESSAGES.DAT; of 5-byte
// entries below 128 bytes: 000.NDX; else CONTROL.DAT), so that each seed
// file is read as the file it is. Missing files get small well-formed ones;
// a missing index follows the headers' block counts, as a real one does.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/packetFraming.h"
#include "fuzz/scratch.h"
#include "packet/packetReader.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

using fuzzsupport::FileMarker;

std::string defaultControl() {
  return "Fuzz Board\r\nTown\r\n555\r\nSysop\r\n1,FUZZ\r\n01-01-94,00:00\r\nUser\r\n\r\n0\r\n1\r\n"
         "0\r\n0\r\nMAIN\r\nHELLO\r\n";
}

std::string defaultMessages() {
  std::string header(128, ' ');
  std::memcpy(&header[8], "03-25-9412:34", 13);
  std::memcpy(&header[116], "     3", 6);
  header[123] = header[124] = '\0';
  std::string text = "line one\xE3line two\xE3";
  text.resize(256, ' ');
  return std::string(128, ' ') + header + text;
}

void putMbf(long block, std::string& out) {
  unsigned char b[4] = {0, 0, 0, 0};
  if (block > 0) {
    int exponent = 0;
    while ((1L << (exponent + 1)) <= block) ++exponent;
    const uint32_t mantissa = static_cast<uint32_t>((double(block) / double(1L << exponent) - 1.0) * 8388608.0);
    b[0] = mantissa & 0xFF;
    b[1] = (mantissa >> 8) & 0xFF;
    b[2] = (mantissa >> 16) & 0x7F;
    b[3] = static_cast<unsigned char>(exponent + 129);
  }
  out.append(reinterpret_cast<char*>(b), 4);
  out += '\0';
}

// An index that follows the block counts from block 2.
std::string indexFor(const std::string& messages) {
  std::string out;
  const long blocks = static_cast<long>(messages.size() / 128);
  for (long b = 2; b <= blocks && out.size() < 5 * 1000;) {
    putMbf(b, out);
    const long count = ms::text::toNumber(std::string_view(messages).substr(size_t(b - 1) * 128 + 116, 6));
    b += count > 0 ? count : 1;
  }
  return out;
}

struct Packet {
  std::string control, messages, index;
  bool hasControl = false, hasMessages = false, hasIndex = false;
};

Packet split(std::string_view input) {
  Packet p;
  std::vector<std::string> files;
  for (size_t at; (at = input.find(FileMarker)) != input.npos; input.remove_prefix(at + FileMarker.size()))
    files.emplace_back(input.substr(0, at));
  files.emplace_back(input);
  if (files.size() == 1) {
    const std::string& only = files[0];
    if (!only.empty() && only.size() % 128 == 0 && only.size() >= 256) {
      p.messages = only, p.hasMessages = true;
    } else if (!only.empty() && only.size() % 5 == 0 && only.size() < 128) {
      p.index = only, p.hasIndex = true;
    } else {
      p.control = only, p.hasControl = true;
    }
  } else {
    p.control = files[0], p.hasControl = true;
    p.messages = files[1], p.hasMessages = true;
    if (files.size() > 2) p.index = files[2], p.hasIndex = true;
  }
  if (!p.hasControl) p.control = defaultControl();
  if (!p.hasMessages) p.messages = defaultMessages();
  if (!p.hasIndex) p.index = indexFor(p.messages);
  return p;
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Packet p = split({reinterpret_cast<const char*>(data), size});
  const std::string dir = fuzzsupport::scratch();
  const std::string unpacked = dir + "/packet";
  fs::create_directory(unpacked);
  write(unpacked + "/CONTROL.DAT", p.control);
  write(unpacked + "/MESSAGES.DAT", p.messages);
  write(unpacked + "/000.NDX", p.index);
  {
    ms::packet::FolderMembers members(unpacked);
    ms::packet::PacketReader reader(members);
    if (reader.readControl() && reader.control().error == ms::packet::FormatOk &&
        reader.openMessages(std::vector<bool>(reader.control().conferences.size(), true))) {
      ms::packet::PacketMessage message;
      std::string problem;
      while (reader.next(message, problem) != ms::packet::PacketReader::Found::End) {
      }
    }
  }
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  return 0;
}
