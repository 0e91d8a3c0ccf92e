// The printer device probe, through the same text-file device the labels go out by.
#include "files/printer_device.h"

#include "files/text_file.h"

namespace torven {

void ProbePrinterDevice(std::string_view device, std::string_view where) {
  TextFile printerFile(where);
  printerFile.Bind(device);
  printerFile.Rewrite();
  printerFile.Close();
}

}  // namespace torven
