// The hidden side file beside a PDF target: what TORVEN laid in that PDF, appended and synced one
// label at a time, so that the PDF can be rewritten seldom and a later run can continue it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"

namespace torven {

// The size and checksum of a PDF as TORVEN wrote it, to know it again.
struct PdfStamp {
  std::uint64_t size = 0;
  std::uint64_t sum = 0;
  bool operator==(const PdfStamp&) const = default;
};

// The stamp of the bytes pdf.
PdfStamp StampOf(std::string_view pdf);

// What a side file says: the sheet, every label laid and the PDFs written, oldest first.
struct SideFileContents {
  SheetLayout layout;                    // its name, figures, offset and outline; start 1
  std::vector<PlacedLabel> labels;       // in the order of their places, each read from its bytes
  std::vector<PdfStamp> stamps;          // each written just before its PDF was put in place
  std::size_t labelsAfterLastStamp = 0;  // labels not in the PDF of the last stamp
  bool pdfWasPlaced = false;             // a record follows a stamp: that PDF was put in place
  std::size_t wholeLength = 0;           // the bytes up to the end of the last whole record
};

// The side file of the PDF at path: ".NAME.torven" in the same folder.
std::string SideFileName(const std::string& path);

// The process that has the side file name open to print into its PDF, or 0 when none has (or
// there is no such file): one run a PDF, so that neither rewrites the other's labels away.
pid_t SideFileHolder(const std::string& name);

// Reads the side file name into contents; exists false (and "") when there is none. A last
// record cut short by a crash is ignored. "" or why the file is refused (a link, not a regular
// file, unreadable, not a side file, damaged).
std::string LoadSideFile(const std::string& name, SideFileContents& contents, bool& exists);

// A side file open for appending; every record is synced before the call returns.
class SideFile {
 public:
  SideFile() = default;
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;
  // Closes the file, if open.
  ~SideFile();

  // Opens the existing side file name and takes its lock, keeping it as it is; 0, ENOENT when
  // there is none, EAGAIN when another process holds it, or the errno.
  int Hold(const std::string& name);
  // Makes the side file name of layout holding no label, locked, where there is none; 0, EAGAIN
  // when one appeared there meanwhile (another run made it), or the errno with nothing left.
  int Create(const std::string& name, const SheetLayout& layout);
  // Removes the side file name again when Create made it and no label was appended since; 0 or
  // the errno.
  int RemoveUnused(const std::string& name);
  // Replaces name by a new side file of layout holding no label, and opens it (the one Create
  // made stays as it is); 0 or the errno, EAGAIN when another process holds the file
  // (SideFileHolder).
  int Start(const std::string& name, const SheetLayout& layout);
  // Opens the existing side file name (unless Hold did), cutting off whatever follows its first
  // length bytes (a record cut short); 0 or the errno, EAGAIN when another process holds it.
  int Continue(const std::string& name, std::size_t length);
  // Whether Start or Continue has opened the file.
  bool IsOpen() const { return fd_ >= 0; }
  // Appends placed's record; 0 or the errno.
  int AppendLabel(const PlacedLabel& placed);
  // Appends stamp, the PDF about to be put in place; 0 or the errno.
  int AppendStamp(const PdfStamp& stamp);
  // Appends that the PDF last stamped is in place now; 0 or the errno.
  int AppendPlaced();
  // The bytes written so far, for CutTo.
  std::size_t Length() const { return length_; }
  // Cuts the file back to length, taking back what was appended after it; 0 or the errno.
  int CutTo(std::size_t length);
  // Closes the file; 0 or the errno of the close.
  int Close();

 private:
  int Append(std::string_view record);
  // Opens name for appending and takes its lock, the file still being the one at name.
  int OpenLocked(const std::string& name);

  int fd_ = -1;
  std::string name_;  // of the file open on fd_
  std::size_t length_ = 0;
  bool created_ = false;  // by Create, and no label appended since
};

}  // namespace torven
