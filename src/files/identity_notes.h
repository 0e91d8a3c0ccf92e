// Notes kept for a file itself that outlive the run and the machine's boot: a few lines under the
// file's device and inode in a folder of the user's own state, for a later run that reaches the
// file by another name than the run that wrote them.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

namespace torven {

/// The folder the notes of kind lie in: "torven/KIND" in $XDG_STATE_HOME, else in
/// ~/.local/state; made when missing. 0 with folder set, or an errno value with folder naming the
/// one refused (EPERM for a folder that is a link, another user's, or one others may write to;
/// ENOENT with folder empty when neither variable names a folder).
int IdentityNoteFolder(const std::string& kind, std::string& folder);

/// Writes text as the note of kind of the file of info, replacing any, synced with its folder
/// before it returns; 0 or an errno value.
int WriteIdentityNote(const std::string& kind, const struct stat& info, const std::string& text);

/// The note of kind of the file of info; nullopt when there is none or it cannot be read.
std::optional<std::string> ReadIdentityNote(const std::string& kind, const struct stat& info);

/// Removes each note of kind whose text stale holds for; notes that cannot be read are left.
void RemoveIdentityNotesWhere(const std::string& kind,
                              const std::function<bool(const std::string&)>& stale);

}  // namespace torven
