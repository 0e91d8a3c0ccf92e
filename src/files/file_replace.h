// Replacing a file whole in one rename, through a hidden temporary beside it that neither a
// failure nor a stop leaves behind, and opening the program's own files never through a link.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace torven {

// The mode bits a file's permissions are: its access, set-id and sticky bits.
inline constexpr mode_t kPermissionBits = 07777;
// The permission bits of a new file before the umask narrows them: read and write for all.
inline constexpr mode_t kNewFileBits = 0666;

/// The permission bits a new file gets: kNewFileBits narrowed by the umask.
mode_t NewFileMode();

/// Creates a new empty temporary ".NAME.PID-SERIAL" for reading and writing beside path (O_EXCL,
/// never an existing file), with the permission bits of mode narrowed by the umask; 0 with fd and
/// temporary naming it, or an errno value with fd -1.
int CreateTemporaryBeside(const std::string& path, mode_t mode, int& fd, std::string& temporary);

/// Whether the bare name is a temporary as CreateTemporaryBeside makes them (of the file name
/// target, when one is given) whose process no longer runs, so that nobody will rename it.
bool IsStaleTemporary(std::string_view name, std::string_view target = {});

/// Writes bytes, synced, into a new temporary beside path (as CreateTemporaryBeside), with the
/// permission bits of mode; 0 with temporary naming it, or an errno value with nothing left. A
/// stop that cuts the write short removes it too, on the program's way out.
int WriteTemporaryBeside(const std::string& path, std::string_view bytes, mode_t mode,
                         std::string& temporary);

/// Replaces the file at path by bytes in one rename; 0, or an errno value with path untouched.
int ReplaceWhole(const std::string& path, std::string_view bytes, mode_t mode);

/// Removes the temporaries of path's file name in its folder whose process no longer runs (a
/// kill before the rename); files of other names, and a folder that cannot be read, are left.
void RemoveStaleTemporariesBeside(const std::string& path);

/// Opens path with flags (O_CREAT with mode allowed) as one of the program's own files: never
/// through a symbolic link (ELOOP), never waiting on a FIFO, only a regular file
/// (kNotRegularFile, closed again; a folder opened for writing fails with EISDIR) and only one
/// of a single name (kOtherName for a hard link, closed again before a byte is read or written).
/// 0 with fd open and blocking, or an errno value with fd -1.
int OpenOwnFile(const std::string& path, int flags, mode_t mode, int& fd);

/// What stands against replacing path by a rename: 0 when it is missing or a regular file of one
/// name, ELOOP for a symbolic link, kOtherName for a hard link, kNotRegularFile for anything
/// else, or lstat's errno.
int OwnFileProblem(const std::string& path);

/// The one-line refusal of path for OwnFileProblem's or OpenOwnFile's err: "PATH has another
/// name (a hard link): TORVEN writes only files of its own there; move it away", and the like.
std::string OwnFileProblemText(const std::string& path, int err);

}  // namespace torven
