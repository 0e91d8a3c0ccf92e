// DOS-style text files: bound to a name, opened to read, rewrite or append; lines are read up to
// CR LF, LF or CR and written with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torven {

// A text file of the current folder; a printer device's name ("LPT1", "LPT2") is refused, as no
// file stands for a printer. Every failure ends the program through RunError with its run-time
// error number, naming the operation given at construction. Output is held back until Close and
// then reaches the file whole or not at all.
class TextFile {
 public:
  // A file used by the operation where ("LoadUserFile"), which every error report names.
  explicit TextFile(std::string_view where);
  // A file still open is given up: unfinished output is dropped.
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Binds the file to a name of the current folder; an open file is closed first.
  void Bind(std::string_view name);
  // The name given to Bind.
  const std::string& Name() const { return name_; }
  // Whether the file is open.
  bool IsOpen() const { return mode_ != Mode::kClosed; }

  // Opens the existing file for reading from its start (error 2 when there is none).
  void Reset();
  // Opens the file for writing into an empty file that replaces any existing one at Close.
  void Rewrite();
  // Opens the existing file for writing at its end; at Close, under the whole-file lock that
  // other runs appending to it take too, it is cut at a Ctrl+Z among its last 128 bytes.
  void Append();

  // The next line's characters before its end (CR LF, LF or CR), at most max of them; the rest of
  // the line and its end are skipped. At the end of the file (or a Ctrl+Z) it gives "".
  std::string ReadLine(std::size_t max);

  // Writes bytes as they are.
  void Write(std::string_view bytes);
  // Writes line and a CR LF.
  void WriteLine(std::string_view line);

  // Closes the file; output reaches the file now, or the file stays as it was before.
  void Close();

 private:
  enum class Mode { kClosed, kInput, kRewrite, kAppend };

  void PrepareOpen();
  void OpenForAppend();
  void OpenTemporary();
  bool NextByteReady();
  int PeekByte();
  void CloseInput();
  void CloseRewrite();
  void CloseAppend();
  void Release();
  [[noreturn]] void Fail(int code, std::string_view why);
  [[noreturn]] void FailErrno(int err, bool reading);
  [[noreturn]] void FailOwnFile(int err);

  std::string where_;
  std::string name_;
  bool bound_ = false;
  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  std::string diskName_;  // the name as it is on disk
  std::string tempName_;  // the file a rewrite is written to, until it replaces diskName_
  std::string pending_;   // output held back until Close
  std::string readBuffer_;
  std::size_t readPos_ = 0;
  bool eofSeen_ = false;
};

// Removes the temporary files that rewrites of processes no longer running left in the current
// folder (a kill before the rename); files of other names are never touched.
void RemoveStaleTemporaries();

}  // namespace torven
