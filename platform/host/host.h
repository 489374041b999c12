// Host services: directories, file search, running a program, ending the
// process. The only place that talks to the operating system's directory
// and process interfaces.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ms::host {

// Paths given to these calls are matched without regard to case: a
// component that does not exist as spelt is looked up in its directory.
// What they create (a directory, a file opened for writing that did not
// exist) gets a lower-case name. All return false on failure, errno set.

// Current working directory, without a trailing '/' unless it is the root.
std::string currentDirectory();
bool changeDirectory(const std::string& path);
bool makeDirectory(const std::string& path);  // fails when it exists already
bool deleteFile(const std::string& path);

// Folders the program empties or deletes are dealt with as they are on
// disk, never through a link, so that nothing outside them is touched.

// Makes `path` an empty folder: an entry of that name that is not a folder
// (a link, a file) is removed itself, never what a link points to; a folder
// there is emptied, its links removed as links.
bool prepareEmptyFolder(const std::string& path);
// Removes `path` and everything in it the same way: a link or file itself,
// a folder with its contents. True when nothing is left of it.
bool removeTree(const std::string& path);
// Makes `path` the current directory only when it is a folder itself, not
// a link to one.
bool enterPlainFolder(const std::string& path);

// The existing path that `name` names, every component spelt as it is on
// disk, or `name` itself when nothing matches.
std::string findCaseInsensitive(const std::string& name);

// Opens a file as fopen does, through the fault seam below.
std::FILE* openFile(const std::string& path, const char* mode);

enum Attribute : unsigned {
  AttrNormal = 0,        // plain files
  AttrDirectory = 0x10,  // directories as well
};

struct FoundEntry {
  std::string name;  // as on disk
  bool directory;
};

// Find first / next: `pathMask` is a directory and a DOS mask ("dir/*.q??"),
// matched without regard to case: '*' any run, '?' one character or none at
// the end of a name part. Plain files always match; directories ("." and
// ".." included) only with AttrDirectory. Hidden files (a leading '.')
// other than "." and ".." never match.
class FileFinder {
 public:
  // Returns false when nothing matches (or the directory can't be read).
  bool first(const std::string& pathMask, unsigned attributes);
  bool next();
  const FoundEntry& entry() const { return entries_[index_]; }

 private:
  std::vector<FoundEntry> entries_;
  size_t index_ = 0;
};

bool matchMask(const std::string& mask, const std::string& name);

// Runs a command line of the form "PROGRAM PARAM ... PATH" without a shell:
// the program and parameters are split into words at blanks, `lastArgument`
// (may be empty) is passed whole as the final argument. The program is
// looked up without regard to case in the tool folder, then on PATH. It runs
// in the current directory with empty standard input and its output off the
// screen (in a session of its own, away from the terminal). A relative
// `lastArgument` beginning with '-' is passed as "./-..." so that it can't be
// taken for an option. Returns its exit code (128 + the signal when a signal
// ended it), or -1 when it could not be started. `errors`, when given,
// receives the end of what it wrote to standard error (its last 4 KiB),
// which otherwise goes nowhere.
int runCommand(const std::string& programAndParams, const std::string& lastArgument,
               std::string* errors = nullptr);

// The folder that holds the program's bundled tools: "tools" beside the
// running executable, unless MAILSIFT_TOOLS names another.
std::string toolFolder();
// Whether the program a command line names is the bundled tool `tool`, as
// the runner would find it.
bool isBundledTool(const std::string& program, const std::string& tool);

// A whole number of milliseconds from environment variable `name`, so that
// users and tests can tune a wait: digits only, within int. `fallback` when
// the variable is unset or holds anything else.
int millisecondsFromEnvironment(const char* name, int fallback);

// Lets the allocator keep at most two arenas: each thread that allocates
// gets an arena of its own otherwise, and an import's reading and writing
// threads then hold megabytes that a larger packet never gives back.
void keepAllocatorCompact();

// The calling thread gives way to the program's others (it is niced by 5):
// for threads that store or index behind the one that reads a packet and
// the one that draws, which would otherwise get an equal share of the
// processor and keep them waiting.
void giveWayToOtherThreads();

// A descriptor that turns readable when the terminal is resized (SIGWINCH)
// and stays so until clearResizes(), so that one wait can end on input or a
// resize however near its start the resize comes; -1 when there is none.
// The first call installs the handler, which runs the one it replaces
// first: call it once the screen library has set up its own.
int resizeDescriptor();
void clearResizes();

// True when standard input is a terminal (the program needs one).
bool inputIsTerminal();

// Ends the process with an exit code after running the registered exit
// hooks (the terminal is restored by one of them).
[[noreturn]] void exitProgram(int code);
void atProgramExit(std::function<void()> hook);

// The fault seam: after faultAfter(n, kind), the n-th following host call of
// that kind fails, once, as the host would fail it (errno ENOSPC for writes,
// EACCES for making a directory, ENOENT otherwise). faultAfter(0, kind)
// clears it. openFile, makeDirectory, changeDirectory and runCommand consult
// it themselves; the file layers call faultNow(Fault::Write) before a write.
enum class Fault { Open, Write, MakeDirectory, ChangeDirectory, Run };
void faultAfter(int n, Fault kind);
// Every call of that kind fails while `failing` answers true (a disk that
// stays full until something is removed); an empty function clears it. Set
// it while no other thread makes such calls.
void faultWhile(Fault kind, std::function<bool()> failing);
// Called by the layers above before an operation of that kind; true when
// the operation is to fail.
bool faultNow(Fault kind);

// File access for the bundled tools: paths are taken exactly as given.

// Bytes free to an ordinary user on the file system that holds `path`,
// and its size.
struct DiskSpace {
  unsigned long long available;
  unsigned long long total;
};
bool diskSpace(const std::string& path, DiskSpace& space);

// A file read or written through its descriptor; only ever a plain file.
class PlainFile {
 public:
  enum class Status { Open, CannotOpen, NotPlainFile, SameFile };
  PlainFile() = default;
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  ~PlainFile();

  Status openForReading(const std::string& path);
  // Creates `path` or empties the plain file of that name. A link is never
  // followed; a FIFO, device or folder of that name is refused untouched
  // (NotPlainFile), and so is the file open in `keep` (SameFile).
  Status openForWriting(const std::string& path, const PlainFile& keep);
  bool write(const char* data, size_t size);
  // Up to `size` bytes from `offset`, fewer only at the file's end; -1 when
  // the read fails. The file's own position is left alone.
  long readAt(unsigned long long offset, char* to, size_t size) const;
  // The file's size now; 0 when it can't be told.
  unsigned long long size() const;
  // Writes at `offset`, leaving the file's position alone; a gap left
  // before it reads as zeros.
  bool writeAt(unsigned long long offset, const char* data, size_t size);
  // Makes the file `size` bytes long, adding zeros or cutting.
  bool resize(unsigned long long size);
  // Waits until what was written is on the disk.
  bool sync();
  bool close();  // false when the file could not be finished
  int descriptor() const { return fd_; }

 private:
  Status adopt(int fd);
  int fd_ = -1;
  unsigned long long device_ = 0, inode_ = 0;
};

// Record layer support: where a new file goes, and share modes between the
// openers of one file.

// The path a new file named `path` gets: its folder as found on disk, its
// own name in lower case.
std::string newFilePath(const std::string& path);

// The access an opener wants and the access it denies to every other opener.
struct ShareMode {
  bool read;
  bool write;
  bool denyRead;
  bool denyWrite;
};
enum : int { ShareRefused = -1, ShareUnavailable = -2 };
// Takes a share of `path` for as long as the returned handle (>= 0) stays
// open: ShareRefused when this opener's mode and another opener's (in this
// process or another) exclude each other, ShareUnavailable when the file
// can't be opened. The locks lie far beyond any data, apart from the byte
// ranges a database engine locks, and die with the process.
int takeShare(const std::string& path, ShareMode mode);
void releaseShare(int handle);

}  // namespace ms::host
