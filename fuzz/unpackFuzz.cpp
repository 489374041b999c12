// The bundled decompressor's unpacking fed untrusted bytes as an archive.
// Whatever they are, it must neither crash nor write outside the current
// directory, and it leaves nothing there when it fails. The import's
// reading in place takes the same bytes: every member listed, read to its
// end within the cap.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/scratch.h"
#include "platform/host/host.h"
#include "tools/archiveReading.h"
#include "tools/unpack.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string archive = fuzzsupport::scratch() + "/packet.qwk";
  const std::string out = fuzzsupport::scratch() + "/out";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  if (!ms::host::prepareEmptyFolder(out)) abort();
  const fs::path caller = fs::current_path();  // the fuzzer reads its corpus from there
  fs::current_path(out);
  // A small cap keeps a bomb quick; the disk margin is the tool's own.
  ms::unpack::Limits limits;
  limits.maxBytes = 1 << 20;
  const ms::unpack::Outcome outcome = ms::unpack::unpackArchive(archive, limits, [](const std::string&) {});
  fs::current_path(caller);
  if (outcome != ms::unpack::Outcome::Unpacked && !fs::is_empty(out)) abort();  // left behind
  for (const auto& e : fs::directory_iterator(fuzzsupport::scratch()))
    if (e.path() != archive && e.path() != out) abort();  // written outside
  ms::unpack::ArchiveReader inPlace(archive, limits.maxBytes);
  inPlace.list();
  for (size_t i = 0; i < inPlace.members().size(); ++i)
    if (auto member = inPlace.open(i)) {
      char block[4096];
      while (member->read(block, sizeof block) > 0) {
      }
    }
  return 0;
}
