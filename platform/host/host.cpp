#include "platform/host/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

extern char** environ;

namespace ms::host {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Names in a directory, in byte order so that choices among them are stable.
std::vector<std::string> listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// `dir` joined with `name`; an empty `dir` is the current directory.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name in `dir` equal to `name` without regard to case.
std::optional<std::string> entryIgnoringCase(const std::string& dir, const std::string& name) {
  for (const std::string& n : listDirectory(dir))
    if (sameIgnoringCase(n, name)) return n;
  return std::nullopt;
}

// The existing path that `path` names when every component is matched
// without regard to case; components that exist exactly are kept as given.
std::optional<std::string> resolveExisting(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (exists(path)) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  size_t pos = resolved.size();
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;
    std::string next = join(resolved, part);
    if (!exists(next)) {
      const auto found = entryIgnoringCase(resolved, part);
      if (!found) return std::nullopt;
      next = join(resolved, *found);
    }
    resolved = next;
  }
  return resolved;
}

std::string resolveOrKeep(const std::string& path) { return resolveExisting(path).value_or(path); }

// Where a new file or directory goes: its folder as found on disk, its own
// name in lower case.
std::string creationPath(const std::string& path) {
  std::string name = lastComponent(path);
  std::transform(name.begin(), name.end(), name.begin(), lowerAscii);
  const std::string dir = parentOf(path);
  return join(dir.empty() ? dir : resolveOrKeep(dir), name);
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> programIn(const std::string& dir, const std::string& name) {
  const std::string exact = join(dir, name);
  if (isExecutableFile(exact)) return exact;
  for (const std::string& n : listDirectory(dir)) {
    if (sameIgnoringCase(n, name) && isExecutableFile(join(dir, n))) return join(dir, n);
  }
  return std::nullopt;
}

// A program named with a folder is taken from there; a bare name is looked
// for in the tool folder, then along PATH.
std::optional<std::string> findProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    const auto found = resolveExisting(name);
    if (found && isExecutableFile(*found)) return found;
    return std::nullopt;
  }
  if (auto found = programIn(toolFolder(), name)) return found;
  const char* pathVar = std::getenv("PATH");
  const std::string path = pathVar ? pathVar : "";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find(':', pos);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(pos, end - pos);
    pos = end + 1;
    if (auto found = programIn(dir.empty() ? "." : dir, name)) return found;
  }
  return std::nullopt;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) break;
    const size_t end = line.find_first_of(" \t", pos);
    out.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return out;
}

// Matches a mask's base or extension against a name's: '*' any run, '?'
// one character, or nothing once the name has ended.
bool matchSegment(const char* mask, const char* name) {
  for (; *mask; ++mask) {
    if (*mask == '*') {
      for (const char* rest = name;; ++rest) {
        if (matchSegment(mask + 1, rest)) return true;
        if (!*rest) return false;
      }
    }
    if (*mask == '?') {
      if (*name) ++name;
      continue;
    }
    if (!*name || lowerAscii(*mask) != lowerAscii(*name)) return false;
    ++name;
  }
  return !*name;
}

std::vector<std::function<void()>>& exitHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Atomic: the importer's writers call the seam from threads of their own.
std::atomic<int> faultCountdown[5] = {};
std::function<bool()> faultWhen[5];

// The countdown of faultAfter: true when this call is the one to fail.
bool countedDown(Fault kind) {
  std::atomic<int>& left = faultCountdown[static_cast<int>(kind)];
  int n = left.load();
  do {
    if (n == 0) return false;
  } while (!left.compare_exchange_weak(n, n - 1));
  return n == 1;
}

}  // namespace

std::string currentDirectory() {
  std::vector<char> buf(256);
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  std::string dir = buf.data();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool changeDirectory(const std::string& path) {
  if (faultNow(Fault::ChangeDirectory)) return false;
  return ::chdir(resolveOrKeep(path).c_str()) == 0;
}

bool makeDirectory(const std::string& path) {
  if (faultNow(Fault::MakeDirectory)) return false;
  if (resolveExisting(path)) {
    errno = EEXIST;
    return false;
  }
  return ::mkdir(creationPath(path).c_str(), 0777) == 0;
}

bool deleteFile(const std::string& path) { return ::unlink(resolveOrKeep(path).c_str()) == 0; }

std::string findCaseInsensitive(const std::string& name) { return resolveOrKeep(name); }

namespace {

// A trailing '/' would make the system follow a link in the last component.
std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder itself, opened without following a link in its last component.
int openFolderNoFollow(int at, const char* name) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool emptyOpenFolder(int folder);

// Removes one entry of the open folder: a sub-folder with its contents,
// anything else (links included) as the entry itself.
bool removeEntryAt(int folder, const char* name) {
  struct stat st;
  if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlinkat(folder, name, 0) == 0;
  const int sub = openFolderNoFollow(folder, name);
  if (sub < 0) return false;
  const bool emptied = emptyOpenFolder(sub);
  ::close(sub);
  return emptied && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

// The names are read first so that removing them does not disturb the
// reading; every entry is tried even when one fails.
bool emptyOpenFolder(int folder) {
  const int reading = ::dup(folder);
  DIR* d = reading < 0 ? nullptr : ::fdopendir(reading);
  if (!d) {
    if (reading >= 0) ::close(reading);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  bool ok = true;
  for (const std::string& name : names) ok = removeEntryAt(folder, name.c_str()) && ok;
  return ok;
}

bool emptyFolder(const std::string& path) {
  const int folder = openFolderNoFollow(AT_FDCWD, path.c_str());
  if (folder < 0) return false;
  const bool emptied = emptyOpenFolder(folder);
  ::close(folder);
  return emptied;
}

}  // namespace

bool prepareEmptyFolder(const std::string& path) {
  const std::string found = withoutTrailingSlash(resolveOrKeep(path));
  struct stat st;
  if (::lstat(found.c_str(), &st) != 0) return makeDirectory(path);
  if (S_ISDIR(st.st_mode)) return emptyFolder(found);
  return ::unlink(found.c_str()) == 0 && makeDirectory(path);
}

bool removeTree(const std::string& path) {
  const auto found = resolveExisting(withoutTrailingSlash(path));
  if (!found) return true;
  struct stat st;
  if (::lstat(found->c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(found->c_str()) == 0;
  return emptyFolder(*found) && ::rmdir(found->c_str()) == 0;
}

bool enterPlainFolder(const std::string& path) {
  if (faultNow(Fault::ChangeDirectory)) return false;
  const int folder = openFolderNoFollow(AT_FDCWD, withoutTrailingSlash(resolveOrKeep(path)).c_str());
  if (folder < 0) return false;
  const bool entered = ::fchdir(folder) == 0;
  ::close(folder);
  return entered;
}

bool diskSpace(const std::string& path, DiskSpace& space) {
  struct statvfs fs;
  if (::statvfs(path.c_str(), &fs) != 0) return false;
  space.available = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  space.total = static_cast<unsigned long long>(fs.f_blocks) * fs.f_frsize;
  return true;
}

PlainFile::~PlainFile() { close(); }

PlainFile::Status PlainFile::adopt(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return Status::CannotOpen;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::NotPlainFile;
  }
  fd_ = fd;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return Status::Open;
}

PlainFile::Status PlainFile::openForReading(const std::string& path) {
  close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return fd < 0 ? Status::CannotOpen : adopt(fd);
}

PlainFile::Status PlainFile::openForWriting(const std::string& path, const PlainFile& keep) {
  close();
  // Not emptied on opening: what is there is checked first, so that opening
  // a FIFO or device can neither block nor act on it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return Status::CannotOpen;
  const Status status = adopt(fd);
  if (status != Status::Open) return status;
  if (keep.fd_ >= 0 && keep.device_ == device_ && keep.inode_ == inode_) {
    close();
    return Status::SameFile;
  }
  if (::ftruncate(fd_, 0) != 0) {
    const int error = errno;
    close();
    errno = error;
    return Status::CannotOpen;
  }
  return Status::Open;
}

bool PlainFile::write(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

long PlainFile::readAt(unsigned long long offset, char* to, size_t size) const {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd_, to + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(got);
}

unsigned long long PlainFile::size() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<unsigned long long>(st.st_size) : 0;
}

bool PlainFile::writeAt(unsigned long long offset, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    offset += static_cast<unsigned long long>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool PlainFile::resize(unsigned long long size) { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool PlainFile::sync() { return ::fdatasync(fd_) == 0; }

bool PlainFile::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

std::FILE* openFile(const std::string& path, const char* mode) {
  if (faultNow(Fault::Open)) return nullptr;
  if (const auto found = resolveExisting(path)) return std::fopen(found->c_str(), mode);
  const bool creates = std::strpbrk(mode, "wa") != nullptr;
  return std::fopen(creates ? creationPath(path).c_str() : path.c_str(), mode);
}

bool matchMask(const std::string& mask, const std::string& name) {
  const size_t maskDot = mask.rfind('.');
  if (maskDot == std::string::npos) return matchSegment(mask.c_str(), name.c_str());
  // With a dot the mask matches name and extension apart; a name without a
  // dot has an empty extension, so "*.*" matches it too.
  const size_t nameDot = name.rfind('.');
  const bool hasExt = nameDot != std::string::npos && nameDot > 0 && name != "..";
  const std::string base = hasExt ? name.substr(0, nameDot) : name;
  const std::string ext = hasExt ? name.substr(nameDot + 1) : "";
  return matchSegment(mask.substr(0, maskDot).c_str(), base.c_str()) &&
         matchSegment(mask.substr(maskDot + 1).c_str(), ext.c_str());
}

bool FileFinder::first(const std::string& pathMask, unsigned attributes) {
  entries_.clear();
  index_ = 0;
  std::string dir = parentOf(pathMask);
  std::string mask = lastComponent(pathMask);
  if (mask.empty()) mask = "*.*";
  dir = dir.empty() ? "." : resolveOrKeep(dir);
  for (const std::string& name : listDirectory(dir)) {
    const bool dots = name == "." || name == "..";
    if (name.front() == '.' && !dots) continue;
    const bool directory = isDirectory(join(dir, name));
    if (directory && !(attributes & AttrDirectory)) continue;
    if (matchMask(mask, name)) entries_.push_back({name, directory});
  }
  return !entries_.empty();
}

bool FileFinder::next() {
  if (index_ + 1 >= entries_.size()) return false;
  ++index_;
  return true;
}

namespace {

constexpr size_t ErrorsKept = 4096;

// The exit status of a child once it has ended; false when it can't be told.
bool reap(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Reads the child's standard error from `fd` until it is closed, keeping
// the last ErrorsKept bytes. A child that ends while something it started
// still holds the pipe is not waited for beyond its own end.
void readErrors(int fd, pid_t pid, std::string& errors, bool& reaped, int& status) {
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return;
    if (ready > 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return;
      if (n > 0) errors.append(buffer, static_cast<size_t>(n));
      if (errors.size() > ErrorsKept) errors.erase(0, errors.size() - ErrorsKept);
    } else if (ready == 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      return;
    }
  }
}

}  // namespace

int runCommand(const std::string& programAndParams, const std::string& lastArgument, std::string* errors) {
  if (errors) errors->clear();
  if (faultNow(Fault::Run)) return -1;
  std::vector<std::string> args = words(programAndParams);
  if (args.empty()) return -1;
  const auto program = findProgram(args.front());
  if (!program) return -1;
  if (!lastArgument.empty()) {
    // A path that begins with '-' would be read as an option.
    args.push_back(lastArgument.front() == '-' ? "./" + lastArgument : lastArgument);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int errorPipe[2] = {-1, -1};
  if (errors && ::pipe2(errorPipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, errors ? errorPipe[1] : 1, 2);
  // Nothing else of ours (open files, databases) goes with it.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  // Its own session keeps the child off the terminal entirely, so it can't
  // draw on the screen through /dev/tty either.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program->c_str(), &files, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  int status = 0;
  bool reaped = false;
  if (errors) {
    ::close(errorPipe[1]);
    if (rc == 0) readErrors(errorPipe[0], pid, *errors, reaped, status);
    ::close(errorPipe[0]);
  }
  if (rc != 0 || (!reaped && !reap(pid, status))) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Killed by a signal: reported as shells do, never as success.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string toolFolder() {
  if (const char* env = std::getenv("MAILSIFT_TOOLS"); env && *env) return env;
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "tools";
  return join(parentOf(std::string(buf.data(), static_cast<size_t>(n))), "tools");
}

bool isBundledTool(const std::string& program, const std::string& tool) {
  const auto found = findProgram(program);
  const auto bundled = programIn(toolFolder(), tool);
  return found && bundled && *found == *bundled;
}

void keepAllocatorCompact() { mallopt(M_ARENA_MAX, 2); }

// On Linux a thread has a nice value of its own, set through its thread id;
// with the scheduler's autogroups (Debian's default) it weighs against the
// program's own threads, not against other programs.
void giveWayToOtherThreads() {
  constexpr int Nicer = 5;
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(now + Nicer, 19));
}

int millisecondsFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !std::isdigit(static_cast<unsigned char>(*text))) return fallback;
  const char* end = text + std::strlen(text);
  int value = 0;
  const auto [at, error] = std::from_chars(text, end, value);
  return error == std::errc() && at == end ? value : fallback;
}

namespace {

int resizePipe[2] = {-1, -1};
struct sigaction replacedResizeAction {};

void onResize(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  if (replacedResizeAction.sa_flags & SA_SIGINFO)
    replacedResizeAction.sa_sigaction(sig, info, context);
  else if (replacedResizeAction.sa_handler != SIG_DFL && replacedResizeAction.sa_handler != SIG_IGN)
    replacedResizeAction.sa_handler(sig);
  const char byte = 0;
  const ssize_t n = ::write(resizePipe[1], &byte, 1);  // a full pipe is readable already
  (void)n;
  errno = savedErrno;
}

}  // namespace

int resizeDescriptor() {
  static const int descriptor = [] {
    if (::pipe2(resizePipe, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    struct sigaction action {};
    action.sa_sigaction = onResize;
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a blocking read still ends on a resize
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGWINCH, &action, &replacedResizeAction) != 0) {
      ::close(resizePipe[0]);
      ::close(resizePipe[1]);
      resizePipe[0] = resizePipe[1] = -1;
      return -1;
    }
    return resizePipe[0];
  }();
  return descriptor;
}

void clearResizes() {
  char bytes[64];
  if (resizePipe[0] < 0) return;
  while (::read(resizePipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool inputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void exitProgram(int code) {
  // Each hook leaves the list before it runs, so a hook that ends the
  // program itself goes on with the others and none runs twice.
  auto& hooks = exitHooks();
  while (!hooks.empty()) {
    const std::function<void()> hook = std::move(hooks.back());
    hooks.pop_back();
    hook();
  }
  std::exit(code);
}

void atProgramExit(std::function<void()> hook) { exitHooks().push_back(std::move(hook)); }

// Each kind counts down on its own: faultAfter(1, k) fails the very next
// call of kind k, faultAfter(3, k) lets two pass and fails the third. The
// failure is one-shot; errno is set as the host would set it.
void faultAfter(int n, Fault kind) { faultCountdown[static_cast<int>(kind)].store(n > 0 ? n : 0); }

void faultWhile(Fault kind, std::function<bool()> failing) { faultWhen[static_cast<int>(kind)] = std::move(failing); }

bool faultNow(Fault kind) {
  const std::function<bool()>& failing = faultWhen[static_cast<int>(kind)];
  if (!(failing && failing()) && !countedDown(kind)) return false;
  switch (kind) {
    case Fault::Write: errno = ENOSPC; break;
    case Fault::MakeDirectory: errno = EACCES; break;
    default: errno = ENOENT; break;
  }
  return true;
}

std::string newFilePath(const std::string& path) { return creationPath(path); }

namespace {

// One lock byte per fact about the openers, far past any real file's end;
// the guard serialises the check-then-take of concurrent openers.
constexpr off_t ShareBase = off_t{1} << 40;
enum ShareByte : off_t { Guard, Reading, Writing, DenyingRead, DenyingWrite };

struct flock shareLock(ShareByte byte, short type) {
  struct flock lk {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = ShareBase + byte;
  lk.l_len = 1;
  return lk;
}

bool lockByte(int fd, ShareByte byte, short type, int command) {
  struct flock lk = shareLock(byte, type);
  return ::fcntl(fd, command, &lk) == 0;
}

// True when an opener other than this descriptor holds the byte.
bool heldByOthers(int fd, ShareByte byte) {
  struct flock lk = shareLock(byte, F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &lk) != 0 || lk.l_type != F_UNLCK;
}

}  // namespace

int takeShare(const std::string& path, ShareMode mode) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return ShareUnavailable;
  if (!lockByte(fd, Guard, F_WRLCK, F_OFD_SETLKW)) {
    ::close(fd);
    return ShareUnavailable;
  }
  const bool refused = (mode.read && heldByOthers(fd, DenyingRead)) ||
                       (mode.write && heldByOthers(fd, DenyingWrite)) ||
                       (mode.denyRead && heldByOthers(fd, Reading)) ||
                       (mode.denyWrite && heldByOthers(fd, Writing));
  bool taken = !refused;
  if (taken && mode.read) taken = lockByte(fd, Reading, F_RDLCK, F_OFD_SETLK);
  if (taken && mode.write) taken = lockByte(fd, Writing, F_RDLCK, F_OFD_SETLK);
  if (taken && mode.denyRead) taken = lockByte(fd, DenyingRead, F_RDLCK, F_OFD_SETLK);
  if (taken && mode.denyWrite) taken = lockByte(fd, DenyingWrite, F_RDLCK, F_OFD_SETLK);
  lockByte(fd, Guard, F_UNLCK, F_OFD_SETLK);
  if (!taken) {
    ::close(fd);
    return refused ? ShareRefused : ShareUnavailable;
  }
  return fd;
}

void releaseShare(int handle) { ::close(handle); }

}  // namespace ms::host
