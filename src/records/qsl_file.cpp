// Making sure the ".QSL" label file exists.
#include "records/qsl_file.h"

#include "platform/dir_search.h"
#include "platform/text_file.h"

namespace torven {

void EnsureQslFile(std::string_view qslFileName) {
  TextFile qslFile("EnsureQslFile");
  qslFile.Bind(qslFileName);
  // An append that writes nothing opens the file only to prove it can be written to, and keeps
  // the labels already in it.
  if (FileLookup(qslFileName).empty())
    qslFile.Rewrite();
  else
    qslFile.Append();
  qslFile.Close();
}

}  // namespace torven
