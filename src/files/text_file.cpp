// DOS-style text files over POSIX files of the current folder.
#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "devices/lpt_ports.h"
#include "files/dir_search.h"
#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/locked_append.h"
#include "process/halt.h"
#include "process/signals.h"
#include "text/line_end.h"

namespace torven {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::size_t kReadChunk = 4096;

// Whether name is that of a printer device, which DOS would have opened in place of a file.
bool IsPrinterDeviceName(std::string_view name) {
  for (std::string_view device : kPrinterDeviceNames)
    if (SameFileName(name, device)) return true;
  return false;
}

// Only plain names of the current folder: nothing that could walk into another folder.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

int OpenRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC);
    if (fd < 0 && errno == EINTR) HaltIfStopRequested();
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes all of bytes at offset; 0 or an errno value.
int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    ssize_t done = pwrite(fd, bytes.data(), bytes.size(), offset);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errno;
    if (done == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(done));
    offset += done;
  }
  return 0;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

TextFile::TextFile(std::string_view where) : where_(where) {}

TextFile::~TextFile() {
  Release();
}

void TextFile::Bind(std::string_view name) {
  if (IsOpen()) Close();
  name_ = name;
  bound_ = true;
}

// Checks the binding and closes an open file, then resolves the name on disk.
void TextFile::PrepareOpen() {
  if (IsOpen()) Close();
  if (!bound_) RunError(kFileNotAssigned, where_, "file not bound to a name");
  // Refused rather than made a disk file of that name: whoever names a printer means the
  // printer, and a stray file would hide that the output never reached it.
  if (IsPrinterDeviceName(name_)) Fail(kAccessDenied, "a printer device is no file");
  if (!IsPlainName(name_)) Fail(kPathNotFound, "not a file of the current folder");
  diskName_ = FileLookup(name_);
  if (diskName_.empty()) diskName_ = name_;
}

void TextFile::Reset() {
  PrepareOpen();
  // O_NONBLOCK keeps a FIFO of that name from blocking the open; it is refused below.
  fd_ = OpenRetrying(diskName_.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd_ < 0) FailErrno(errno, true);
  mode_ = Mode::kInput;
  struct stat info {};
  if (fstat(fd_, &info) != 0) FailErrno(errno, true);
  if (!S_ISREG(info.st_mode)) Fail(kAccessDenied, kNotRegularFileText);
  readBuffer_.clear();
  readPos_ = 0;
  eofSeen_ = false;
}

void TextFile::Rewrite() {
  PrepareOpen();
  OpenTemporary();
  mode_ = Mode::kRewrite;
  pending_.clear();
}

void TextFile::Append() {
  PrepareOpen();
  OpenForAppend();
  mode_ = Mode::kAppend;
  pending_.clear();
}

// Only checks that the file can be appended to: its end and any Ctrl+Z cut are found at Close,
// under the lock, as another run may append to it meanwhile.
void TextFile::OpenForAppend() {
  // Never through a link: it could lead to any file the operator may write, out of the folder.
  if (int err = OpenOwnFile(diskName_, O_RDWR | O_APPEND, 0, fd_); err != 0) FailOwnFile(err);
}

// A fresh file beside the old one, hidden from directory searches, with the old one's permissions.
void TextFile::OpenTemporary() {
  if (int problem = OwnFileProblem(diskName_); problem != 0) FailOwnFile(problem);
  struct stat old {};
  bool replacing = lstat(diskName_.c_str(), &old) == 0;
  if (!replacing && errno != ENOENT) FailErrno(errno, false);
  // A read-only file is not replaced, as it could not be overwritten in place either.
  if (replacing && faccessat(AT_FDCWD, diskName_.c_str(), W_OK, AT_EACCESS) != 0)
    FailErrno(errno, false);
  if (int err = CreateTemporaryBeside(diskName_, NewFileMode(), fd_, tempName_); err != 0)
    FailErrno(err, false);
  if (replacing && fchmod(fd_, old.st_mode & kPermissionBits) != 0) FailErrno(errno, false);
}

bool TextFile::NextByteReady() {
  if (eofSeen_) return false;
  if (readPos_ < readBuffer_.size()) return true;
  readBuffer_.resize(kReadChunk);
  ssize_t got;
  do {
    got = read(fd_, readBuffer_.data(), kReadChunk);
    if (got < 0 && errno == EINTR) HaltIfStopRequested();
  } while (got < 0 && errno == EINTR);
  if (got < 0) FailErrno(errno, true);
  readBuffer_.resize(static_cast<std::size_t>(got));
  readPos_ = 0;
  eofSeen_ = got == 0;
  return !eofSeen_;
}

// The next byte without taking it, or -1 at the end of the file or a Ctrl+Z.
int TextFile::PeekByte() {
  if (!NextByteReady()) return -1;
  char ch = readBuffer_[readPos_];
  if (ch == kEndOfFileMark) {
    eofSeen_ = true;
    return -1;
  }
  return static_cast<unsigned char>(ch);
}

std::string TextFile::ReadLine(std::size_t max) {
  if (mode_ == Mode::kClosed) Fail(kFileNotOpen, "file not open");
  if (mode_ != Mode::kInput) Fail(kFileNotOpenForInput, "file not open for input");
  std::string line;
  for (int ch = PeekByte(); ch >= 0; ch = PeekByte()) {
    ++readPos_;
    // Editors elsewhere end lines with LF alone, old Macintosh ones with CR alone.
    if (ch == kCr) {
      if (PeekByte() == kLf) ++readPos_;
      break;
    }
    if (ch == kLf) break;
    if (line.size() < max) line += static_cast<char>(ch);
  }
  return line;
}

void TextFile::Write(std::string_view bytes) {
  if (mode_ == Mode::kClosed) Fail(kFileNotOpen, "file not open");
  if (mode_ == Mode::kInput) Fail(kFileNotOpenForOutput, "file not open for output");
  pending_ += bytes;
}

void TextFile::WriteLine(std::string_view line) {
  Write(std::string(line) + std::string(kCrLf));
}

void TextFile::Close() {
  switch (mode_) {
    case Mode::kClosed:
      Fail(kFileNotOpen, "file not open");
    case Mode::kInput:
      CloseInput();
      break;
    case Mode::kRewrite:
      CloseRewrite();
      break;
    case Mode::kAppend:
      CloseAppend();
      break;
  }
  mode_ = Mode::kClosed;
}

void TextFile::CloseInput() {
  int closed = close(fd_);
  int err = errno;
  fd_ = -1;
  if (closed != 0) FailErrno(err, true);
}

// The complete, flushed file takes the old one's place in one rename, or the old one stays.
void TextFile::CloseRewrite() {
  int err = WriteAllAt(fd_, pending_, 0);
  if (err == 0 && fsync(fd_) != 0) err = errno;
  if (close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err == 0 && rename(tempName_.c_str(), diskName_.c_str()) != 0) err = errno;
  if (err != 0) FailErrno(err, false);
  tempName_.clear();
  pending_.clear();
}

// The record lands whole after the Ctrl+Z cut at the end found under the lock, or the file is put
// back as it was found there.
void TextFile::CloseAppend() {
  AppendPlace place;
  if (int err = AppendWhole(fd_, Bytes(pending_), EndOfFileMark::kCut, place); err != 0)
    FailErrno(err, false);
  if (int err = CloseAndClear(fd_); err != 0) {
    // Best effort on the way to the run-time error: the record is taken back unless another
    // run's came after it.
    int again = -1;
    if (OpenOwnFile(diskName_, O_RDWR | O_APPEND, 0, again) == 0) {
      TakeBackAppend(again, place);
      static_cast<void>(CloseChecked(again));
    }
    FailErrno(err, false);
  }
  pending_.clear();
}

// Gives up whatever is open without reporting: a half-done rewrite leaves no trace.
void TextFile::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!tempName_.empty()) unlink(tempName_.c_str());
  tempName_.clear();
  pending_.clear();
  mode_ = Mode::kClosed;
}

void TextFile::Fail(int code, std::string_view why) {
  std::string what = name_ + ": " + std::string(why);
  Release();
  RunError(code, where_, what);
}

void TextFile::FailErrno(int err, bool reading) {
  Fail(RunTimeErrorFromErrno(err, reading), PortErrorText(err));
}

void TextFile::FailOwnFile(int err) {
  if (err == ELOOP || err == kNotRegularFile || err == kOtherName)
    Fail(kAccessDenied, PortErrorText(err));
  FailErrno(err, false);
}

void RemoveStaleTemporaries() {
  for (const std::string& name : HiddenFiles()) {
    // A file that cannot be removed stays as it was, which harms nothing.
    if (IsStaleTemporary(name)) static_cast<void>(unlink(name.c_str()));
  }
}

}  // namespace torven
