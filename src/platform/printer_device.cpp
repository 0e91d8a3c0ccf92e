// The printer device probe, through the same text-file device the labels go out by.
#include "platform/printer_device.h"

#include "platform/text_file.h"

namespace torven {

void ProbePrinterDevice(std::string_view device, std::string_view where) {
  TextFile printerFile(where);
  printerFile.Bind(device);
  printerFile.Rewrite();
  printerFile.Close();
}

}  // namespace torven
