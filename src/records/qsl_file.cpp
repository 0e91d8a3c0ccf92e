// Making sure the ".QSL" label file exists.
#include "records/qsl_file.h"

#include <fcntl.h>

#include <string>

#include "files/dir_search.h"
#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/text_file.h"
#include "process/halt.h"

namespace torven {

namespace {

constexpr std::string_view kWhere = "EnsureQslFile";

[[noreturn]] void Failed(int err, std::string_view name) {
  RunError(RunTimeErrorFromErrno(err, false), kWhere,
           std::string(name) + ": " + PortErrorText(err));
}

}  // namespace

void EnsureQslFile(std::string_view qslFileName) {
  // A missing file is made in place, not renamed into place, so that another run appending to it
  // at the same moment keeps its labels.
  if (FileLookup(qslFileName).empty()) {
    int fd = -1;
    std::string name(qslFileName);
    if (int err = OpenOwnFile(name, O_WRONLY | O_CREAT | O_APPEND, NewFileMode(), fd); err != 0)
      Failed(err, qslFileName);
    if (int err = CloseChecked(fd); err != 0) Failed(err, qslFileName);
  }
  // An append that writes nothing proves the file can be written to, and keeps its labels.
  TextFile qslFile(kWhere);
  qslFile.Bind(qslFileName);
  qslFile.Append();
  qslFile.Close();
}

}  // namespace torven
