// The ".QSL" file's side of a label, through the text file's whole-record append.
#include "labels/qsl_file_output.h"

#include "files/text_file.h"

namespace torven {

void QslFileOutput::Send(std::string_view printerInit, std::string_view text) {
  TextFile qslFile(kLabelOutputWhere);
  qslFile.Bind(name_);
  qslFile.Append();
  qslFile.WriteLine(printerInit);
  qslFile.Write(text);
  qslFile.Close();
}

}  // namespace torven
