// The bundled decompressor's work, apart from its command line so that the
// fuzz target drives the same code: every plain file of an archive into the
// current directory, within limits on what it may write.
#pragma once
#include <functional>
#include <string>

#include "platform/host/host.h"

namespace ms::unpack {

// The tool's exit codes.
enum class Outcome : int {
  Unpacked = 0,
  Failed = 1,   // the archive is missing, unreadable or damaged, or a file can't be written
  Usage = 2,    // no archive named, or a limit that is no number
  Stopped = 3,  // a limit was reached
};

// Bytes left free on the disk unless told otherwise: room for the store's
// own writes, whatever the disk's size.
inline constexpr unsigned long long DefaultMargin = 4ULL << 20;

// Measures the disk that holds the current directory; false when it can't
// be told.
using MeasureDisk = std::function<bool(ms::host::DiskSpace&)>;

struct Limits {
  unsigned long long maxBytes = 2ULL << 30;  // written in all
  unsigned long long minFree = DefaultMargin;  // bytes to leave free on the disk
  MeasureDisk measureDisk;  // empty: the host's figures
};

// A size for people: "812 bytes", "2.5 MB", "40.0 GB" (powers of 1000, one
// decimal). An amount needed is rounded up, one at hand down, so that a
// shortfall never reads as enough.
enum class Rounding { Up, Down };
std::string sizeText(unsigned long long bytes, Rounding rounding);

// Receives each failure and warning as one line, without the tool's name.
using Complain = std::function<void(const std::string&)>;

// Unpacks every plain file of the archive at `archivePath` into the current
// directory under its name without a directory part; links, devices, FIFOs
// and directories are skipped with a warning. Every line given to
// `complain` begins with `archivePath`. On any failure what this run wrote
// is removed again.
Outcome unpackArchive(const std::string& archivePath, const Limits& limits, const Complain& complain);

}  // namespace ms::unpack
