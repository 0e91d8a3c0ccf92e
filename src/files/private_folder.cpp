// The user's own folders, checked with lstat so that a link to another folder is never used.
#include "files/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace torven {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kOthersBits = 077;

}  // namespace

int OwnPrivateFolder(const std::string& folder, bool makeParents) {
  if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
    if (errno != ENOENT || !makeParents) return errno;
    // A missing parent, as ~/.local/state on a new account: made as the folder is, checked only
    // as the folder's own place.
    std::error_code error;
    std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    std::filesystem::create_directories(parent, error);
    if (error) return error.value();
    if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & kOthersBits) != 0)
    return EPERM;
  return 0;
}

}  // namespace torven
