// Identity notes as small files named DEVICE-INODE, each replaced in one rename, so that a kill
// leaves the old note or the new one whole, never a part.
#include "files/identity_notes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/private_folder.h"

namespace torven {

namespace {

constexpr mode_t kNoteMode = 0600;
constexpr const char* kOwnFolder = "torven";
constexpr const char* kDefaultStateFolder = "/.local/state";  // below $HOME

std::string AbsoluteFolderFrom(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string NotePathOf(const std::string& folder, const struct stat& info) {
  return folder + '/' + std::to_string(info.st_dev) + '-' + std::to_string(info.st_ino);
}

int SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) == 0 ? 0 : errno;
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

std::optional<std::string> ReadNote(const std::string& path) {
  int fd = -1;
  if (OpenOwnFile(path, O_RDONLY | O_CLOEXEC, 0, fd) != 0) return std::nullopt;
  std::string text;
  int err = ReadRestAt(fd, 0, text);
  static_cast<void>(CloseChecked(fd));
  if (err != 0) return std::nullopt;
  return text;
}

}  // namespace

int IdentityNoteFolder(const std::string& kind, std::string& folder) {
  std::string state = AbsoluteFolderFrom("XDG_STATE_HOME");
  if (state.empty()) {
    std::string home = AbsoluteFolderFrom("HOME");
    if (home.empty()) return ENOENT;
    state = home + kDefaultStateFolder;
  }
  // Both of the program's own folders are checked: a link at either would lead the notes, and the
  // journals they name, to a folder the user does not own.
  folder = state + '/' + kOwnFolder;
  if (int err = OwnPrivateFolder(folder, true); err != 0) return err;
  folder += '/' + kind;
  return OwnPrivateFolder(folder);
}

int WriteIdentityNote(const std::string& kind, const struct stat& info, const std::string& text) {
  std::string folder;
  if (int err = IdentityNoteFolder(kind, folder); err != 0) return err;
  if (int err = ReplaceWhole(NotePathOf(folder, info), text, kNoteMode); err != 0) return err;
  return SyncFolder(folder);
}

std::optional<std::string> ReadIdentityNote(const std::string& kind, const struct stat& info) {
  std::string folder;
  if (IdentityNoteFolder(kind, folder) != 0) return std::nullopt;
  return ReadNote(NotePathOf(folder, info));
}

void RemoveIdentityNotesWhere(const std::string& kind,
                              const std::function<bool(const std::string&)>& stale) {
  std::string folder;
  if (IdentityNoteFolder(kind, folder) != 0) return;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string path = entry->path().string();
    std::string name = entry->path().filename().string();
    if (name.starts_with('.')) {  // a rename's temporary, left by a kill when its run is gone
      if (IsStaleTemporary(name)) static_cast<void>(unlink(path.c_str()));
      continue;
    }
    std::optional<std::string> text = ReadNote(path);
    if (text && stale(*text)) static_cast<void>(unlink(path.c_str()));  // stays: a few bytes
  }
}

}  // namespace torven
