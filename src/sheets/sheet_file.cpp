// Reading a sheet file: one key a line, every figure checked against the others.
#include "sheets/sheet_file.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>

#include "files/whole_file.h"
#include "text/ascii_text.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace torven {

namespace {

// Turns the text of a sheet file into a SheetGeometry or a single error message. ReadSheetFile
// loads the bytes under a size limit; ParseSheetText then takes off line after line and holds each
// value to its own range. Only when no key is missing are the figures compared with one another. A
// Reading keeps each value with the line it came from, so that these late checks can still point
// at a line. The first problem found ends the work.
constexpr char kCr = '\r';
constexpr char kLf = '\n';
// The closing '\0' is needed because find_first_of reads the set as a C string; it is not itself a
// line end.
constexpr char kLineEnds[] = {kCr, kLf, '\0'};  // either ends a line

// These values index kKeyNames and both arrays of Reading. kKeyCount must stay last: it sizes the
// arrays and also serves as "no such key" in the search of ParseSheetText.
enum Key : std::size_t {
  kPageWidth,
  kPageHeight,
  kColumns,
  kRows,
  kLabelWidth,
  kLabelHeight,
  kTop,
  kLeft,
  kPitchAcross,
  kPitchDown,
  kKeyCount
};

// In the order of Key. A key added there without a name here would still compile and leave an
// empty name at the end.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "page_width", "page_height", "columns",          "rows",          "label_width", "label_height",
    "top_margin", "left_margin", "horizontal_pitch", "vertical_pitch"};

// Whether a key was given is told by its line, not its value, because 0 is a valid margin.
struct Reading {
  std::array<double, kKeyCount> values{};
  std::array<int, kKeyCount> lines{};  // 0 while the key has not been seen
};

std::string Millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f mm", value);
  return text;
}

// A value's own range: whole numbers for the counts, positive lengths within a page, margins
// from 0. "" when it is in range, else what it must be.
std::string RangeProblem(Key key, double value) {
  // Both counts share one limit. A value of 2.5 fails the trunc test, and what passes can later be
  // cast to int without loss.
  if (key == kColumns || key == kRows) {
    // std::trunc, not a cast to int: a figure beyond int's range cannot be converted.
    if (value < 1 || value > kMaxPlacesAcross || value != std::trunc(value))
      return "must be a whole number from 1 to " + std::to_string(kMaxPlacesAcross);
    return "";
  }
  // Only the margins may be 0, for labels that begin at the page's edge. A pitch must be positive
  // even on a sheet with one row or column, where it has no effect.
  bool margin = key == kTop || key == kLeft;
  if (value < 0 || (!margin && value == 0) || value > kMaxPageMm) {
    std::string most = std::to_string(kMaxPageMm) + " mm";
    return margin ? "must be from 0 to " + most : "must be more than 0 and at most " + most;
  }
  // A label no larger than its two margins would leave no room to print in.
  if ((key == kLabelWidth || key == kLabelHeight) && value <= 2 * kLabelMarginMm)
    return "must be more than " + Millimetres(2 * kLabelMarginMm) + ", the margins around the text";
  return "";
}

// The first line of text, taken off it with its line end: CR, LF or CR LF, as editors on any
// system save it.
std::string_view TakeLine(std::string_view& text) {
  // For "a\r\nb" end is 1 and next goes from 2 to 3, which leaves "b". Without a line end the
  // whole rest is the line and text becomes empty, which ends the caller's loop.
  std::size_t end = text.find_first_of(kLineEnds);
  std::string_view line = text.substr(0, end);
  std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
  // Counting CR LF as two ends would add an empty line after each real one and throw off the line
  // numbers in errors.
  if (end != std::string_view::npos && text[end] == kCr && next < text.size() && text[next] == kLf)
    ++next;
  text.remove_prefix(next);
  return line;
}

std::string At(std::string_view path, int line) {
  return std::string(path) + ":" + std::to_string(line) + ": ";
}

// Whether the places of one direction overlap or leave the page; "" when they fit.
std::string FitProblem(const Reading& r, std::string_view path, Key count, Key size, Key margin,
                       Key pitch, Key page) {
  const auto& v = r.values;
  // A single place has no neighbour to overlap. For a label height of 38.1, a pitch of 38.06
  // passes within the tolerance of 0.05 and 38 does not.
  if (v[count] > 1 && v[pitch] + kFitToleranceMm < v[size]) {
    return At(path, r.lines[pitch]) + std::string(kKeyNames[pitch]) + " is less than " +
           std::string(kKeyNames[size]) + ": the labels would overlap";
  }
  // The pitch is positive, so the last place reaches furthest and checking it covers the others.
  // Three columns of 63.5 from a margin of 7.2 at a pitch of 66.04 end at 7.2 + 132.08 + 63.5 =
  // 202.78.
  double end = v[margin] + (v[count] - 1) * v[pitch] + v[size];
  if (end > v[page] + kFitToleranceMm) {
    return At(path, r.lines[count]) + "the last of " + std::to_string(static_cast<int>(v[count])) +
           " " + std::string(kKeyNames[count]) + " ends at " + Millimetres(end) + ", beyond " +
           std::string(kKeyNames[page]) + " " + Millimetres(v[page]);
  }
  return "";
}

}  // namespace

std::optional<SheetGeometry> ParseSheetText(std::string_view text, std::string_view path,
                                            std::string& error) {
  Reading r;
  int lineNumber = 0;
  // Left in place, the mark would become part of the first key's name and make it unknown.
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  while (!text.empty()) {
    std::string_view line = TakeLine(text);
    ++lineNumber;
    // The comment goes before "=" is looked for, so a comment may contain one and may also follow
    // a value.
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    line = TrimmedAscii(line);
    if (line.empty()) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      error = At(path, lineNumber) + "expected \"key = value\"";
      return std::nullopt;
    }
    std::string_view name = TrimmedAscii(line.substr(0, equals));
    std::string_view valueText = TrimmedAscii(line.substr(equals + 1));
    std::size_t key = 0;
    while (key < kKeyCount && kKeyNames[key] != name) ++key;
    if (key == kKeyCount) {
      error = At(path, lineNumber) + "unknown key \"" + std::string(name) + "\"";
      return std::nullopt;
    }
    // Lines count from 1, so any other figure than 0 means the key was seen. A repeat is refused
    // rather than letting the later value win.
    if (r.lines[key] != 0) {
      error = At(path, lineNumber) + std::string(name) + " is given again (first on line " +
              std::to_string(r.lines[key]) + ")";
      return std::nullopt;
    }
    std::optional<double> number = NumberFromText<double>(valueText);
    if (!number) {
      error = At(path, lineNumber) + std::string(name) + ": \"" + std::string(valueText) +
              "\" is not a number";
      return std::nullopt;
    }
    if (std::string problem = RangeProblem(static_cast<Key>(key), *number); !problem.empty()) {
      error = At(path, lineNumber) + std::string(name) + " " + problem;
      return std::nullopt;
    }
    r.values[key] = *number;
    r.lines[key] = lineNumber;
  }
  // A missing key has no line of its own, so the error names the last line read.
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    if (r.lines[key] == 0) {
      error = At(path, lineNumber) + "missing key \"" + std::string(kKeyNames[key]) + "\"";
      return std::nullopt;
    }
  }
  // The ranges alone do not ensure a fit, hence this second check. Both directions are worked out
  // before the loop, and a problem across the page is reported ahead of one down it.
  for (const std::string& problem :
       {FitProblem(r, path, kColumns, kLabelWidth, kLeft, kPitchAcross, kPageWidth),
        FitProblem(r, path, kRows, kLabelHeight, kTop, kPitchDown, kPageHeight)}) {
    if (!problem.empty()) {
      error = problem;
      return std::nullopt;
    }
  }
  const auto& v = r.values;
  SheetGeometry sheet;
  sheet.name = std::string(path);
  sheet.description = "sheet file " + std::string(path);
  sheet.pageWidth = v[kPageWidth];
  sheet.pageHeight = v[kPageHeight];
  sheet.columns = static_cast<int>(v[kColumns]);
  sheet.rows = static_cast<int>(v[kRows]);
  sheet.labelWidth = v[kLabelWidth];
  sheet.labelHeight = v[kLabelHeight];
  sheet.top = v[kTop];
  sheet.left = v[kLeft];
  sheet.pitchAcross = v[kPitchAcross];
  sheet.pitchDown = v[kPitchDown];
  return sheet;
}

std::optional<SheetGeometry> ReadSheetFile(const std::string& path, std::string& error) {
  std::string text;
  struct stat info {};
  // EFBIG is handled apart because its message gives the file's size, taken from info.
  if (int err = ReadWholeFile(path, text, info, kMaxSheetFileBytes); err == EFBIG) {
    error = path + ": " + std::to_string(info.st_size) + " bytes, more than the " +
            std::to_string(kMaxSheetFileBytes) + " a sheet file may hold";
    return std::nullopt;
  } else if (err != 0) {
    error = path + ": " + WholeFileErrorText(err);
    return std::nullopt;
  }
  return ParseSheetText(text, path, error);
}

}  // namespace torven
