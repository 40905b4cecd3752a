/*
 * Runs ChooseSheetMedia against queues of a private CUPS instance and, for each sheet size, prints
 * the medium name and margins it settles on, or the message it refuses with.
 */
#include "platform/output/sheet_media.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/exception.h"
#include "platform/output/cups_handles.h"
#include "support/private_cups.h"

namespace quillora {
namespace {

// Custom sizes from 76.2 x 127 to 215.9 x 355.6 mm.
constexpr char kPostScriptModel[] = "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd";

class SheetMediaTest : public ::testing::Test {
 protected:
  // Each test gets these three queues afresh in its own instance, and Choose finds them by these
  // names, so a case naming any other queue yields "no destination".
  void SetUp() override {
    cups.AddQueue("raw");
    cups.AddDriverQueue("generic-ps", "drv:///sample.drv/generic.ppd");
    cups.AddDriverQueue("custom", kPostScriptModel);
  }

  // What ChooseSheetMedia settles on the queue, or its refusal's message.
  std::string Choose(const std::string& queue, const SheetSize& sheet, SheetMedia& media) {
    const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    // Lookup failures come back as messages of their own instead of throwing, so they read like a
    // refusal in the results.
    if (!dest) return "no destination " + queue;
    const DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) return "no information on " + queue;
    try {
      media = ChooseSheetMedia(dest.get(), info.get(), sheet);
    } catch (const Exception& e) {
      return e.what();
    }
    // Empty means a medium was chosen; on every other path media is left as the caller passed it.
    return "";
  }

  test::PrivateCups cups;
};

TEST_F(SheetMediaTest, ASizeOfItsOwnOrACustomOneOrARefusal) {
  const struct {
    const char* queue;
    SheetSize sheet;
    const char* name;
    SheetMargins margins;
    const char* refusal;
  } cases[] = {
      {"raw", {12000, 22000}, "", {}, ""},
      {"generic-ps", {21000, 29700}, "iso_a4_210x297mm", {}, ""},
      {"generic-ps", {21040, 29660}, "iso_a4_210x297mm", {}, ""},  // within half a millimetre
      {"custom", {12000, 22000}, "", {}, ""},
      {"custom", {23900, 32400}, nullptr, {}, "custom sizes from 76.2 x 127 mm to 215.9 x 355.6 mm"},
      {"generic-ps", {12000, 22000}, nullptr, {}, "and no custom sizes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.queue << " " << c.sheet.width << " x " << c.sheet.length);
    // A fresh SheetMedia for each case, so a refused case shows default values, not the previous
    // case's choice.
    SheetMedia media;
    const std::string refusal = Choose(c.queue, c.sheet, media);
    std::cerr << "REFUSAL: " << refusal << "\nNAME: " << media.name << " margins " << media.margins.left << " "
              << media.margins.top << " " << media.margins.right << " " << media.margins.bottom << "\n";
  }
}

}  // namespace
}  // namespace quillora
