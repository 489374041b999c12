// The bundled decompressor:
//   pkunzip [-o] [--max-bytes=N] [--min-free=N] [other options ignored] ARCHIVE
//
// Unpacks every plain file of ARCHIVE (zip, 7z, rar, lha, tar and the other
// archive formats libarchive reads, under any compression it reads) into the
// current directory and nothing else (see tools/unpack.h). An existing file
// of the same name is overwritten whether or not -o is given, because the
// tool runs with no one to ask. It writes at most --max-bytes (or
// MAILSIFT_UNPACK_LIMIT) bytes in all and leaves --min-free (or
// MAILSIFT_UNPACK_MARGIN, else a fixed few MiB) bytes free on the disk. Exit codes are
// ms::unpack::Outcome; messages go to standard error.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tools/unpack.h"

namespace {

using ms::unpack::Limits;
using ms::unpack::Outcome;

void complain(const std::string& what) { std::fprintf(stderr, "pkunzip: %s\n", what.c_str()); }

std::optional<unsigned long long> byteCount(std::string_view text) {
  unsigned long long n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Sets `limit` from `text` when there is one; false when it is no number.
bool takeLimit(const std::string& source, const char* text, std::optional<unsigned long long>& limit) {
  if (!text) return true;
  limit = byteCount(text);
  if (!limit) complain(source + ": not a number of bytes");
  return limit.has_value();
}

// The environment first, then the options, which win.
std::optional<Limits> limitsFrom(int optionCount, char** options) {
  std::optional<unsigned long long> maxBytes, minFree;
  bool ok = takeLimit("MAILSIFT_UNPACK_LIMIT", std::getenv("MAILSIFT_UNPACK_LIMIT"), maxBytes) &&
            takeLimit("MAILSIFT_UNPACK_MARGIN", std::getenv("MAILSIFT_UNPACK_MARGIN"), minFree);
  for (int i = 0; ok && i < optionCount; ++i) {
    const std::string_view option = options[i];
    for (auto [prefix, limit] : {std::pair{std::string_view("--max-bytes="), &maxBytes},
                                 std::pair{std::string_view("--min-free="), &minFree}})
      if (option.starts_with(prefix)) ok = takeLimit(options[i], options[i] + prefix.size(), *limit);
  }
  if (!ok) return std::nullopt;
  Limits limits;
  if (maxBytes) limits.maxBytes = *maxBytes;
  if (minFree) limits.minFree = *minFree;
  return limits;
}

}  // namespace

int main(int argc, char** argv) {
  // Everything before the last argument is an option: PKUNZIP's -o
  // (overwrite) is what this tool always does, and others it doesn't know
  // change nothing.
  if (argc < 2) {
    complain("usage: pkunzip [-o] [--max-bytes=N] [--min-free=N] ARCHIVE");
    return static_cast<int>(Outcome::Usage);
  }
  const std::optional<Limits> limits = limitsFrom(argc - 2, argv + 1);
  if (!limits) return static_cast<int>(Outcome::Usage);
  return static_cast<int>(ms::unpack::unpackArchive(argv[argc - 1], *limits, complain));
}
