// The bundled decompressor's work, apart from its command line so that the
// fuzz target drives the same code: every plain file of an archive into the
// current directory, within limits on what it may write.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace ms::unpack {

// The tool's exit codes.
enum class Outcome : int {
  Unpacked = 0,
  Failed = 1,   // the archive is missing, unreadable or damaged, or a file can't be written
  Usage = 2,    // no archive named, or a limit that is no number
  Stopped = 3,  // a limit was reached
};

struct Limits {
  unsigned long long maxBytes = 2ULL << 30;  // written in all
  // Bytes to leave free on the disk; none: 64 MiB or 5% of the file system,
  // whichever is larger.
  std::optional<unsigned long long> minFree;
};

// Receives each failure and warning as one line, without the tool's name.
using Complain = std::function<void(const std::string&)>;

// Unpacks every plain file of the archive at `archivePath` into the current
// directory under its name without a directory part; links, devices, FIFOs
// and directories are skipped with a warning. Every line given to
// `complain` begins with `archivePath`. On any failure what this run wrote
// is removed again.
Outcome unpackArchive(const std::string& archivePath, const Limits& limits, const Complain& complain);

}  // namespace ms::unpack
