// The bound ports by number: lent, owned or none, and the sheet ports among them by their own type.
#include "binding/port_bindings.h"

#include <gtest/gtest.h>

#include <memory>

#include "sheets/sheet_geometry.h"
#include "support/fake_devices.h"
#include "support/temp_folder.h"

namespace torven {
namespace {

// The lookup's result is dereferenced unchecked, so the name must be a built-in sheet's; the other
// layout fields keep their defaults.
SheetLayout L7160() {
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet("L7160");
  return layout;
}

TEST(PortBindingsTest, EachNumberHasItsPortOrNone) {
  PortBindings ports;
  testing::FakePrinterPort lent;
  ports.Lend(1, lent);
  EXPECT_EQ(ports.Port(0), nullptr);
  EXPECT_EQ(ports.Port(1), &lent);
  // The numbers just past either end give null, as an unbound port does.
  for (int outside : {-1, kPrinterPorts}) EXPECT_EQ(ports.Port(outside), nullptr);
  EXPECT_EQ(ports.Ports(), (std::array<PrinterPort*, kPrinterPorts>{nullptr, &lent}));
  // Binding null takes the lent port's place and leaves the number without one.
  ports.Bind(1, nullptr);
  EXPECT_EQ(ports.Port(1), nullptr);
  EXPECT_EQ(ports.SheetsOn(1), nullptr);
}

TEST(PortBindingsTest, OnlyASheetPortIsSizedFinishedAndAsked) {
  // Declared before the ports, so it outlives them; labels.pdf is a relative path.
  testing::TempCurrentFolder folder;
  PortBindings ports;
  testing::FakePrinterPort plain;
  ports.Lend(0, plain);
  ports.BindSheets(1, MakeSheetPort("labels.pdf", L7160()));
  EXPECT_EQ(ports.SheetsOn(0), nullptr);
  ASSERT_NE(ports.SheetsOn(1), nullptr);
  EXPECT_EQ(ports.Port(1), ports.SheetsOn(1));
  // Counts the calls of room: still 0 after the plain port 0, then 1 after the sheet port.
  int asked = 0;
  auto room = [&asked] {
    ++asked;
    return LabelRoom{};
  };
  ports.SizeSheetsBy(0, LabelSettings{}, room);
  EXPECT_EQ(asked, 0);
  ports.SizeSheetsBy(1, LabelSettings{}, room);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ports.SheetProblems(), "");
  EXPECT_EQ(ports.FinishSheets(), "");
}

}  // namespace
}  // namespace torven
