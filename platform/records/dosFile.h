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
class PacketFile {
 public:
  explicit PacketFile(const char* name) : nameVar_(name) {}
  ~PacketFile();
  PacketFile(const PacketFile&) = delete;
  PacketFile& operator=(const PacketFile&) = delete;

  void open(int mode);
  void close();  // harmless when not open
  bool isOpen() const { return file_ != nullptr; }
  // The name it was opened under; before that, the name variable's.
  std::string name() const;

 protected:
  std::FILE* file_ = nullptr;

 private:
  const char* nameVar_;
  std::string openName_;
};

// Fixed-length records read at a byte position. Errors: 37 not open, 33 a
// read past the end or a short record.
class DosFile : public PacketFile {
 public:
  DosFile(void* record, size_t recordSize, const char* name)
      : PacketFile(name), record_(record), size_(recordSize) {}

  // Reads recordSize bytes at 1-based byte position `position` into the
  // record; a position below 1 or a short read fails with 33, a short read
  // leaving the bytes it got at the front and the rest of the record as it
  // was.
  void get(long position);

 private:
  void* record_;
  size_t size_;
};

// A text file read line by line into a fixed-width record: each line is cut
// to the record's width and padded with spaces. CR, LF and CRLF end lines;
// a last line without an end is a line too. At the end: 33, record kept.
class AsciiFile : public PacketFile {
 public:
  AsciiFile(char* record, size_t width, const char* name)
      : PacketFile(name), record_(record), width_(width) {}

  void set();   // back to the first line
  void next();  // reads the next line; at the end error 33

 private:
  char* record_;
  size_t width_;
};

}  // namespace ms
