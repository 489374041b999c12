// What the unpacker and the in-place reader share: how an archive is
// opened, which members are files, and how their names and failures read.
#pragma once
#include <string>

#include "platform/host/host.h"

struct archive;
struct archive_entry;

namespace ms::unpack {

// The member's file name without any directory part; packets made on DOS
// may separate directories with backslashes.
std::string baseName(const char* path);
// The reason to skip a member, or empty when it is a plain file to unpack.
std::string skipReason(archive_entry* e, const std::string& name);
// libarchive leaves the reason out for some failures.
std::string reasonOf(archive* a, const char* otherwise);
std::string systemError(const std::string& what);
unsigned long long plus(unsigned long long a, unsigned long long b);
// The size a member's header gives, or 0 when it gives none.
unsigned long long declaredSize(archive_entry* e);

// Opens `path`, a plain file, as an archive for reading into `file`; null
// with `reason` set when it is missing, no plain file, or no archive.
archive* openArchive(const std::string& path, ms::host::PlainFile& file, std::string& reason);

}  // namespace ms::unpack
