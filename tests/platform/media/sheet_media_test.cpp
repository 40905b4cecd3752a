#include "platform/media/sheet_media.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/exception.h"
#include "platform/scheduler/cups_handles.h"
#include "support/private_cups.h"

namespace quillora {
namespace {

// Custom sizes from 76.2 x 127 to 215.9 x 355.6 mm.
constexpr char kPostScriptModel[] = "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd";

class SheetMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups.AddQueue("raw");
    cups.AddDriverQueue("generic-ps", "drv:///sample.drv/generic.ppd");
    cups.AddDriverQueue("custom", kPostScriptModel);
    // Borderless but for its CD sizes, whose margins reach 15.9 mm.
    cups.AddDriverQueue("gutenprint", "gutenprint.5.3://escp2-c88/expert");
    // Its photo sizes are forbidden on plain paper, its default type.
    cups.AddDriverQueue("inkjet", "drv:///hpcups.drv/hp-deskjet_2130_series.ppd");
  }

  // What ChooseSheetMedia settles on the queue, or its refusal's message.
  std::string Choose(const std::string& queue, const SheetSize& sheet, SheetMedia& media) {
    const Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr));
    if (!dest) return "no destination " + queue;
    const DestInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) return "no information on " + queue;
    try {
      media = ChooseSheetMedia(dest.get(), info.get(), sheet);
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  test::PrivateCups cups;
};

TEST_F(SheetMediaTest, ASizeOfItsOwnOrACustomOneOrOneThatHoldsItOrARefusal) {
  const std::string generic =
      "The printer \"generic-ps\" cannot take a sheet of 300 x 430 mm for this envelope; it supports the sizes "
      "na_monarch_3.875x7.5in (98.43 x 190.5 mm), na_number-10_4.125x9.5in (104.78 x 241.3 mm), ";
  const struct {
    const char* queue;
    SheetSize sheet;
    std::string name;
    SheetMargins margins;
    std::string refusalStart, refusalEnd;  // both empty when it is taken
  } cases[] = {
      // A raw queue hands the document on and knows nothing of media.
      {"raw", {12000, 22000}, "", {}, "", ""},
      {"generic-ps", {21000, 29700}, "iso_a4_210x297mm", {423, 423, 423, 423}, "", ""},
      {"generic-ps", {21040, 29660}, "iso_a4_210x297mm", {423, 423, 423, 423}, "", ""},  // within half a mm
      {"custom", {11000, 22000}, "iso_dl_110x220mm", {487, 438, 495, 425}, "", ""},
      // Its custom sizes' own margins (*HWMargins 16 points), not the widest of its sizes'.
      {"custom", {12000, 22000}, "", {564, 564, 564, 564}, "", ""},
      {"gutenprint", {12000, 22000}, "", {0, 0, 0, 0}, "", ""},
      {"gutenprint", {21000, 29700}, "iso_a4_210x297mm", {0, 0, 0, 0}, "", ""},
      // A C6 envelope's sheet: not on 5 x 7 in photo paper, which may not be
      // plain, but on the next size that holds it.
      {"inkjet", {12400, 16200}, "na_index-5x8_5x8in", {296, 296, 296, 1448}, "", ""},
      // No custom sizes: the smallest size that holds the sheet.
      {"generic-ps", {12000, 22000}, "iso_c5_162x229mm", {423, 423, 423, 423}, "", ""},
      {"generic-ps", {21060, 29700}, "na_legal_8.5x14in", {423, 423, 423, 423}, "", ""},
      {"generic-ps", {30000, 43000}, "", {}, generic, "iso_a3_297x420mm (297.04 x 420.16 mm) and no custom sizes"},
      {"custom",
       {23900, 32400},
       "",
       {},
       "The printer \"custom\" cannot take a sheet of 239 x 324 mm",
       "iso_dl_110x220mm (110.07 x 220.13 mm), " + std::string() +
           "iso_a5_148x210mm (148.17 x 209.9 mm), iso_c5_162x229mm (161.93 x 228.95 mm), iso_b5_176x250mm (176.04 x "
           "250.12 mm), jis_b5_182x257mm (182.03 x 257.18 mm), na_executive_7.25x10.5in (184.15 x 266.7 mm), "
           "roc_16k_7.75x10.75in (196.85 x 273.05 mm), iso_a4_210x297mm (209.9 x 297.04 mm), na_letter_8.5x11in "
           "(215.9 x 279.4 mm), na_foolscap_8.5x13in (215.9 x 329.85 mm), na_legal_8.5x14in (215.9 x 355.6 mm) and "
           "custom sizes from 76.2 x 127 mm to 215.9 x 355.6 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.queue << " " << c.sheet.width << " x " << c.sheet.length);
    SheetMedia media;
    const std::string refusal = Choose(c.queue, c.sheet, media);
    if (c.refusalStart.empty()) {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(media.name, c.name);
      EXPECT_EQ(media.margins, c.margins);
    } else {
      EXPECT_TRUE(refusal.starts_with(c.refusalStart)) << refusal;
      EXPECT_TRUE(refusal.ends_with(c.refusalEnd)) << refusal;
    }
  }
}

}  // namespace
}  // namespace quillora
