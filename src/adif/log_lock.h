// The lock on the log's file itself, beside the journal's on its name: one run at a time on a
// log, whether it is reached by a hard link, a symbolic link, a relative or an absolute path.
#pragma once

#include <memory>
#include <string>

#include "adif/log_file.h"
#include "files/identity_lock.h"

namespace torven::adif {

/// Locks the file file.path stands for as this run's log; the locks, or nullptr with error set
/// when another run holds it (error names its process and the name it runs on) or the lock
/// cannot be taken.
std::unique_ptr<IdentityLocks> LockLogFile(const LogFile& file, std::string& error);

/// "another TORVEN (process 123) is printing from this log, as /home/op/log.adi" when another
/// run holds the file file.path stands for, else "".
std::string LogFileInUse(const LogFile& file);

}  // namespace torven::adif
