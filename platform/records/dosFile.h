// Packet files read as raw bytes: fixed-length records at a 1-based byte
// position (the DOS file driver) and text lines (the ASCII file driver).
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace ms {

// Both drivers open the file their name variable holds at the moment of the
// open, found without regard to case, and only ever read it: any access mode
// opens it for reading. Open errors: 2 missing file, 3 missing folder, 5
// access denied (a directory too), 52 already open.

// Fixed-length records read at a byte position. Errors: 37 not open, 33 a
// read past the end or a short record.
class DosFile {
 public:
  DosFile(void* record, size_t recordSize, const char* name);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  void open(int mode);
  void close();  // harmless when not open
  bool isOpen() const;
  // Reads recordSize bytes at 1-based byte position `position` into the
  // record; a position below 1 or a short read fails with 33, a short read
  // leaving the bytes it got at the front and the rest of the record as it
  // was.
  void get(long position);
  std::string name() const;

 private:
  void* record_;
  size_t size_;
  const char* nameVar_;
  std::string openName_;
  std::FILE* file_ = nullptr;
};

// A text file read line by line into a fixed-width record: each line is cut
// to the record's width and padded with spaces. CR, LF and CRLF end lines;
// a last line without an end is a line too. At the end: 33, record kept.
class AsciiFile {
 public:
  AsciiFile(char* record, size_t width, const char* name);
  ~AsciiFile();
  AsciiFile(const AsciiFile&) = delete;
  AsciiFile& operator=(const AsciiFile&) = delete;

  void open(int mode);
  void close();
  bool isOpen() const;
  void set();   // back to the first line
  void next();  // reads the next line; at the end error 33
  std::string name() const;

 private:
  char* record_;
  size_t width_;
  const char* nameVar_;
  std::string openName_;
  std::FILE* file_ = nullptr;
};

}  // namespace ms
