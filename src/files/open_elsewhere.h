// Whether another process still has a file open for writing, as far as this process may look: for a
// file replaced by a rename, whose old version a writer may still append to.
#pragma once

#include <sys/types.h>

namespace torven {

/// Whether a process other than this one has the file of device dev and inode ino open for
/// writing, among the processes whose descriptors this one may see (/proc); false when none is.
bool OpenElsewhereForWriting(dev_t dev, ino_t ino);

}  // namespace torven
