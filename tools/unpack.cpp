/*
 * Unpacks an archive member by member into the current directory and takes everything back if the
 * run does not finish. A Run opens the archive, walks its headers, and copies each plain file in
 * chunks, testing the byte limit and the free disk space before each write. The running total and
 * the set of names written are shared by all members. A failure or a reached limit travels up as
 * an Outcome, and unpack() then deletes the files named in the set. sizeText words the amounts in
 * the message about a full disk.
 */
#include "tools/unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <set>

#include "platform/host/host.h"
#include "tools/archiveRules.h"

namespace ms::unpack {
namespace {

using ms::host::PlainFile;

constexpr size_t kChunk = 65536;

class Run {
 public:
  Run(const std::string& archivePath, const Limits& limits, const Complain& complain)
      : path_(archivePath), limits_(limits), complain_(complain) {}

  Outcome unpack() {
    std::string reason;
    archive* a = openArchive(path_, archive_, reason);
    if (!a) return fail(reason);
    const Outcome outcome = unpackMembers(a);
    archive_read_free(a);
    if (outcome != Outcome::Unpacked) removeWritten();
    return outcome;
  }

 private:
  Outcome unpackMembers(archive* a) {
    for (;;) {
      archive_entry* e = nullptr;
      const int status = archive_read_next_header(a, &e);
      if (status == ARCHIVE_EOF) return Outcome::Unpacked;
      // A warning still leaves a usable entry, so only that status and success go on; every other
      // one ends the run.
      if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return fail(reasonOf(a, "damaged archive"));
      if (status == ARCHIVE_WARN) warn(reasonOf(a, "damaged member header"));
      const char* stored = archive_entry_pathname(e);
      const std::string name = stored ? baseName(stored) : "";
      const std::string reason = skipReason(e, name);
      if (!reason.empty()) {
        warn("skipped " + std::string(stored ? stored : "(unnamed member)") + ": " + reason);
        // The skipped member's data needs no reading, since libarchive passes over it when the
        // next header is asked for.
        continue;
      }
      const Outcome outcome = extract(a, e, name);
      if (outcome != Outcome::Unpacked) return outcome;
    }
  }

  // Unpacks the member just read into `name` in the current directory.
  Outcome extract(archive* a, archive_entry* e, const std::string& name) {
    PlainFile file;
    // The open archive is passed along so that a member bearing the archive's own name can be told
    // apart and refused.
    switch (file.openForWriting(name, archive_)) {
      case PlainFile::Status::Open: break;
      case PlainFile::Status::CannotOpen: return fail(systemError("cannot create " + name));
      case PlainFile::Status::NotPlainFile: return fail(name + ": not a plain file, not overwritten");
      case PlainFile::Status::SameFile: return fail(name + ": is the archive itself, not overwritten");
    }
    // Noted before any data is copied, so that a half-written file is removed too. A target that
    // was refused above never gets here and is not deleted.
    written_.insert(name);
    const Outcome outcome = copyData(a, declaredSize(e), file, name);
    // close() stands first in the condition so that it runs whatever the copy's outcome. Its
    // failure is reported only if the copy went well, since otherwise a reason has been given
    // already.
    if (!file.close() && outcome == Outcome::Unpacked) return fail(systemError("cannot write " + name));
    return outcome;
  }

  // `declared`: the member's size as its header gives it, 0 when unknown.
  Outcome copyData(archive* a, unsigned long long declared, PlainFile& file, const std::string& name) {
    char buffer[kChunk];
    unsigned long long inMember = 0;
    for (;;) {
      const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
      if (n == 0) return Outcome::Unpacked;
      if (n < 0) return fail(name + ": " + reasonOf(a, "damaged data"));
      const size_t size = static_cast<size_t>(n);
      // total_ never exceeds maxBytes, so the subtraction can't wrap. With a limit of 100 and 90
      // written, a chunk of 10 passes and one of 11 stops the run.
      if (size > limits_.maxBytes - total_)
        return stop("more than " + std::to_string(limits_.maxBytes) + " bytes");
      // Measured anew for each chunk, because other programs may fill the disk meanwhile.
      if (ms::host::DiskSpace space; measureDisk(space) && !roomFor(size, space))
        return stop(shortfall(a, std::max(declared, inMember + size) - inMember, space));
      if (!file.write(buffer, size)) return fail(systemError("cannot write " + name));
      total_ += size;
      inMember += size;
    }
  }

  // A disk whose free space can't be told is left to fail the write when it
  // is full.
  bool measureDisk(ms::host::DiskSpace& space) const {
    return limits_.measureDisk ? limits_.measureDisk(space) : ms::host::diskSpace(".", space);
  }

  bool roomFor(size_t size, const ms::host::DiskSpace& space) const {
    // The first comparison keeps the unsigned subtraction from wrapping when less than the margin
    // is free.
    return space.available >= limits_.minFree && space.available - limits_.minFree >= size;
  }

  // What the whole archive needs against what is free once this run's files
  // are gone: what is written, the rest of the member being written, the
  // sizes the later members' headers give, and the margin.
  std::string shortfall(archive* a, unsigned long long restOfMember, const ms::host::DiskSpace& space) const {
    // The rest of the member covers at least the chunk in hand: with 1000 bytes declared, 600
    // written and a chunk of 300 it is 400, and with no declared size it is 300.
    unsigned long long needed = plus(plus(total_, restOfMember), limits_.minFree);
    // Reading on through the headers uses up the archive, so this is only for a run that is about
    // to stop.
    archive_entry* e = nullptr;
    for (int status; (status = archive_read_next_header(a, &e)) == ARCHIVE_OK || status == ARCHIVE_WARN;)
      if (archive_entry_filetype(e) == AE_IFREG && !archive_entry_hardlink(e)) needed = plus(needed, declaredSize(e));
    return "needs " + sizeText(needed, Rounding::Up) + ", " +
           sizeText(plus(space.available, total_), Rounding::Down) + " free";
  }

  void removeWritten() {
    for (const std::string& name : written_) ms::host::deleteFile(name);
    written_.clear();
  }

  void warn(const std::string& what) const { complain_(path_ + ": " + what); }

  Outcome fail(const std::string& reason) const {
    warn(reason);
    return Outcome::Failed;
  }

  Outcome stop(const std::string& reason) const {
    warn("unpacking stopped: " + reason);
    return Outcome::Stopped;
  }

  const std::string path_;
  const Limits limits_;
  // Held by reference, so the callback must outlive the Run.
  const Complain& complain_;
  PlainFile archive_;
  unsigned long long total_ = 0;
  std::set<std::string> written_;
};

}  // namespace

std::string sizeText(unsigned long long bytes, Rounding rounding) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  int unit = 0;
  // The loop ends at EB, where the scale is 10^18; another step would not fit in 64 bits.
  unsigned long long scale = 1000;  // bytes in one unit
  while (unit < 5 && bytes / scale >= 1000) scale *= 1000, ++unit;
  const unsigned long long tenth = scale / 10;
  unsigned long long tenths = bytes / tenth;
  // For 2,510,000 bytes a tenth is 100,000, giving 25 tenths and a remainder: "2.6 MB" rounded up,
  // "2.5 MB" rounded down.
  if (rounding == Rounding::Up && bytes % tenth != 0) ++tenths;
  // 999,950 bytes rounded up come to 10000 tenths of a KB, which would read "1000.0 KB"; this
  // makes it "1.0 MB".
  if (tenths == 10000 && unit < 5) return std::string("1.0 ") + units[unit + 1];  // rounded up to the next unit
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

Outcome unpackArchive(const std::string& archivePath, const Limits& limits, const Complain& complain) {
  return Run(archivePath, limits, complain).unpack();
}

}  // namespace ms::unpack
