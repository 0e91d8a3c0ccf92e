// Directory search and file lookup over the current folder.
#include "files/dir_search.h"
#include "text/ascii_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "process/halt.h"

namespace torven {

namespace {

constexpr char kAnyRun = '*';
constexpr char kAnyOne = '?';
constexpr std::string_view kAnyExtension = ".*";
constexpr std::size_t kDosBaseMax = 8;
constexpr std::size_t kDosExtensionMax = 3;
constexpr unsigned char kFirstPrintable = 0x21;  // blanks and control bytes are not in DOS names
constexpr std::string_view kDosForbidden = "\"*+,/:;<=>?[\\]|";
constexpr char kCurrentFolder[] = ".";

bool SameChar(char patternChar, char nameChar) {
  return patternChar == kAnyOne || UpperCaseChar(patternChar) == UpperCaseChar(nameChar);
}

// Wildcard match by backtracking to the last "*" only, so no pattern takes more than quadratic
// time.
bool Glob(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == kAnyRun) {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && SameChar(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
  return p == pattern.size();
}

[[noreturn]] void FolderError(std::string_view where) {
  int err = errno;
  RunError(RunTimeErrorFromErrno(err, true), where,
           std::string(kCurrentFolder) + ": " + std::strerror(err));
}

// What the entry is: with follow, what it leads to; an entry that vanished or dangles is nothing.
enum class EntryKind { kNothing, kRegular, kOther };
EntryKind KindOf(DIR* dir, const char* name, bool follow, std::string_view where) {
  struct stat info {};
  if (fstatat(dirfd(dir), name, &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
    return S_ISREG(info.st_mode) ? EntryKind::kRegular : EntryKind::kOther;
  if (errno == ENOENT || errno == ELOOP) return EntryKind::kNothing;
  FolderError(where);
}

// How closely the case of a name matches that of wanted, a name of the same letters: the letters
// of the base name count first, then those of the whole name.
std::pair<std::size_t, std::size_t> CaseCloseness(std::string_view name, std::string_view wanted) {
  std::size_t base = std::min(name.find(kExtensionDot), name.size());
  std::pair<std::size_t, std::size_t> same{0, 0};
  for (std::size_t i = 0; i < name.size() && i < wanted.size(); ++i) {
    if (name[i] != wanted[i]) continue;
    if (i < base) ++same.first;
    ++same.second;
  }
  return same;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// What a scan lists: the visible regular files (links to them included), the hidden regular files
// themselves, or every visible entry that is not a regular file itself (a link included).
enum class Listing { kVisibleFiles, kHiddenFiles, kVisibleNonFiles };

// The entries of the current folder of the listing whose names pass keep, in name order.
std::vector<std::string> ScanFolder(const std::function<bool(std::string_view)>& keep,
                                    std::string_view where,
                                    Listing listing = Listing::kVisibleFiles) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(kCurrentFolder));
  if (!dir) FolderError(where);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) FolderError(where);
      break;
    }
    std::string_view name = entry->d_name;
    bool hidden = !name.empty() && name.front() == kHiddenMark;
    if (name.empty() || hidden != (listing == Listing::kHiddenFiles) || !keep(name)) continue;
    bool follow = listing == Listing::kVisibleFiles;
    EntryKind kind = KindOf(dir.get(), entry->d_name, follow, where);
    if (kind == (listing == Listing::kVisibleNonFiles ? EntryKind::kOther : EntryKind::kRegular))
      names.emplace_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string upperA = UpperCaseAscii(a), upperB = UpperCaseAscii(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  return names;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  bool anyExtension = pattern.size() >= kAnyExtension.size() &&
                      pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension;
  return anyExtension && name.find(kExtensionDot) == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - kAnyExtension.size()), name);
}

bool FitsDosName(std::string_view name) {
  std::size_t dot = name.find(kExtensionDot);
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > kDosBaseMax || extension.size() > kDosExtensionMax)
    return false;
  for (std::string_view part : {base, extension})
    for (char ch : part)
      if (static_cast<unsigned char>(ch) < kFirstPrintable ||
          kDosForbidden.find(ch) != std::string_view::npos || ch == kExtensionDot)
        return false;
  return true;
}

std::vector<std::string> FindFiles(std::string_view pattern) {
  return ScanFolder([pattern](std::string_view name) { return MatchesWildcard(pattern, name); },
                    "FindFiles");
}

std::string FileLookup(std::string_view name) {
  std::vector<std::string> found = ScanFolder(
      [name](std::string_view entry) { return SameFileName(entry, name); }, "FileLookup");
  // Of names that differ only in case, the one closest in case to the name asked for.
  auto closest = std::max_element(found.begin(), found.end(),
                                  [name](const std::string& a, const std::string& b) {
                                    return CaseCloseness(a, name) < CaseCloseness(b, name);
                                  });
  return closest != found.end() ? *closest : "";
}

bool NameTakenByNonFile(std::string_view name) {
  return !ScanFolder([name](std::string_view entry) { return SameFileName(entry, name); },
                     "NameTakenByNonFile", Listing::kVisibleNonFiles)
              .empty();
}

std::vector<std::string> HiddenFiles() {
  return ScanFolder([](std::string_view) { return true; }, "HiddenFiles", Listing::kHiddenFiles);
}

}  // namespace torven
