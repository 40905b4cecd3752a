// Which of a printer's sizes, feeds and types an envelope's sheet goes on.
#include "platform/media/media_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillora {
namespace {

// Sizes here are in hundredths of a millimetre, so this DL sheet is 120 by 220 mm, as
// DescribeMedium's text below reads.
constexpr SheetSize kDlSheet{12000, 22000};
// Margins run left, top, right, bottom, as the cases below show: wideLeft widens the first, and
// inkTank's 14.5 mm bottom margin is the last. Each margin here is 4.23 mm.
constexpr SheetMargins kLaser{423, 423, 423, 423};

// Every size made here shares the laser margins, and the flag marks envelope sizes.
NamedSize Named(const char* name, int width, int length, bool envelope = false) {
  return {name, {width, length}, kLaser, envelope};
}

// A laser printer's sizes, not in order of size; three are envelope sizes, and of those only C5
// holds DL's 120 by 220 mm.
const std::vector<NamedSize> kBrother = {
    Named("iso_a4_210x297mm", 21000, 29700),       Named("iso_a5_148x210mm", 14800, 21000),
    Named("jis_b5_182x257mm", 18200, 25700),       Named("iso_c5_162x229mm", 16200, 22900, true),
    Named("iso_dl_110x220mm", 11000, 22000, true), Named("na_monarch_3.875x7.5in", 9843, 19050, true),
    Named("na_letter_8.5x11in", 21590, 27940),
};

TEST(MediaChoiceTest, TheSheetGoesOnTheFirstSizeThatFitsInThisOrder) {
  // A custom range from 76.2 by 127 mm up to 215.9 by 355.6 mm, with margins of its own; DL fits
  // inside it.
  const CustomSizes wide{{7620, 12700}, {21590, 35560}, {500, 400, 500, 400}};
  // The widest custom size is 110 mm, narrower than DL's 120 mm or a 172 mm sheet.
  const CustomSizes narrow{{7620, 12700}, {11000, 35560}, {}};
  // 120.2 by 219.8 mm is 0.2 mm off DL each way, within half a millimetre, so it counts as the
  // same size and is taken before the custom range.
  const std::vector<NamedSize> withSheet = {Named("iso_a4_210x297mm", 21000, 29700),
                                            Named("om_envelope_120x220mm", 12020, 21980)};
  // Two sizes of the same area: the envelope's is taken, wherever it is listed.
  const std::vector<NamedSize> sameArea = {Named("om_paper_170x240mm", 17000, 24000),
                                           Named("om_envelope_240x170mm", 24000, 17000, true),
                                           Named("om_other-envelope_170x240mm", 17000, 24000, true)};
  // A Chou 3 envelope's 120 mm, as a driver's table gives it.
  const std::vector<NamedSize> chou3 = {Named("iso_c5_162x229mm", 16200, 22900, true),
                                        Named("jpn_chou3_120x235mm", 11994, 23500, true)};
  // Each size with margins of its own (a photo inkjet's).
  const SheetMargins wideLeft{1590, 300, 300, 300}, narrow3{300, 300, 300, 300};
  // C5 is taken and its 3 mm margins come back, not letter's 15.9 mm left margin.
  const std::vector<NamedSize> ownMargins = {{"na_letter_8.5x11in", {21590, 27940}, wideLeft, false},
                                             {"iso_c5_162x229mm", {16200, 22900}, narrow3, true}};
  // An ink tank printer's: custom sizes lose 14.5 mm at the bottom, its
  // envelope sizes 3 mm all round.
  const CustomSizes inkTank{{7620, 12700}, {21590, 35560}, {300, 300, 300, 1450}};
  // B5 and C5 both hold DL; when a named size wins, the smaller C5 is the one taken.
  const std::vector<NamedSize> inkTankSizes = {{"iso_a4_210x297mm", {21000, 29700}, narrow3, false},
                                               {"iso_b5_176x250mm", {17600, 25000}, narrow3, true},
                                               {"iso_c5_162x229mm", {16200, 22900}, narrow3, true}};
  // DL's texts reach 8 mm from the sheet's bottom edge.
  const PrintedBox dlTexts{800, 900, 11200, 21200};
  // As a landscape page prints them: the sheet lies at a longer size's
  // foot, where a small inkjet keeps 14.5 mm on every size it has.
  const PrintedBox dlLandscape{800, 900, 11200, 21200, true};
  const SheetMargins inkjet{296, 296, 296, 1448};
  // Custom widths run from 76.2 to 127 mm, so DL's 120 mm fits.
  const CustomSizes smallInkjet{{7620, 21590}, {12700, 35560}, inkjet};
  const std::vector<NamedSize> smallInkjetSizes = {{"jpn_chou3_120x235mm", {11994, 23500}, inkjet, true},
                                                   {"iso_c5_162x229mm", {16200, 22900}, inkjet, true}};
  // A size whose wide top margin lies above the sheet at its foot.
  const std::vector<NamedSize> wideTop = {{"jpn_chou3_120x235mm", {11994, 23500}, {300, 2000, 300, 300}, true}};
  // The order of choice runs as follows. A named size equal within half a millimetre comes first,
  // then the custom range, then the smallest named size that holds the sheet. Chou 3's 119.94 mm
  // still holds DL's 120 mm. Given a printed box, a size whose margins cut a text is passed over,
  // and where every size would cut one the custom range stays.
  const struct {
    const char* name;
    std::vector<NamedSize> named;
    std::optional<CustomSizes> custom;
    SheetSize sheet;
    // Empty where the custom range is taken, which then gives the sheet's own size and the range's
    // margins.
    const char* media;
    MediaFit fit;
    SheetSize size;
    SheetMargins margins;
    // DL's texts end at 212 mm, 8 mm above the sheet's foot, so inkTank's 14.5 mm bottom margin
    // cuts them and C5's 3 mm does not. Ending at 200 mm they are clear, and the custom range is
    // kept.
    std::optional<PrintedBox> printed = std::nullopt;
  } cases[] = {
      {"equal within half a millimetre, before custom sizes",
       withSheet,
       wide,
       kDlSheet,
       "om_envelope_120x220mm",
       MediaFit::kSameSize,
       {12020, 21980},
       kLaser},
      {"a custom size before a larger one", kBrother, wide, kDlSheet, "", MediaFit::kCustomSize, kDlSheet,
       wide.margins},
      {"the smallest that holds it, not the envelope's own",
       kBrother,
       std::nullopt,
       kDlSheet,
       "iso_c5_162x229mm",
       MediaFit::kHoldsSheet,
       {16200, 22900},
       kLaser},
      {"a custom range too narrow",
       kBrother,
       narrow,
       {17200, 22900},
       "jis_b5_182x257mm",
       MediaFit::kHoldsSheet,
       {18200, 25700},
       kLaser},
      {"holds it within half a millimetre",
       chou3,
       std::nullopt,
       kDlSheet,
       "jpn_chou3_120x235mm",
       MediaFit::kHoldsSheet,
       {11994, 23500},
       kLaser},
      {"the margins of the size taken, not of another",
       ownMargins,
       std::nullopt,
       kDlSheet,
       "iso_c5_162x229mm",
       MediaFit::kHoldsSheet,
       {16200, 22900},
       narrow3},
      {"an envelope of the same area, turned or not",
       sameArea,
       std::nullopt,
       {16000, 23000},
       "om_other-envelope_170x240mm",
       MediaFit::kHoldsSheet,
       {17000, 24000},
       kLaser},
      {"a named size where the custom size's margins cut a text",
       inkTankSizes,
       inkTank,
       kDlSheet,
       "iso_c5_162x229mm",
       MediaFit::kHoldsSheet,
       {16200, 22900},
       narrow3,
       dlTexts},
      {"the custom size where its margins cut nothing", inkTankSizes, inkTank, kDlSheet, "", MediaFit::kCustomSize,
       kDlSheet, inkTank.margins, PrintedBox{800, 900, 11200, 20000}},
      {"the custom size where every size would cut it", inkTankSizes, inkTank, kDlSheet, "", MediaFit::kCustomSize,
       kDlSheet, inkTank.margins, PrintedBox{100, 900, 11200, 21200}},
      {"the custom size where a landscape page's foot is cut on every size", smallInkjetSizes, smallInkjet, kDlSheet,
       "", MediaFit::kCustomSize, kDlSheet, inkjet, dlLandscape},
      {"a named size clear of a landscape page's texts",
       inkTankSizes,
       inkTank,
       kDlSheet,
       "iso_c5_162x229mm",
       MediaFit::kHoldsSheet,
       {16200, 22900},
       narrow3,
       dlLandscape},
      {"a landscape page's sheet below a size's wide top margin",
       wideTop,
       inkTank,
       kDlSheet,
       "jpn_chou3_120x235mm",
       MediaFit::kHoldsSheet,
       {11994, 23500},
       wideTop[0].margins,
       dlLandscape},
      {"a portrait page's sheet under a size's wide top margin", wideTop, inkTank, kDlSheet, "", MediaFit::kCustomSize,
       kDlSheet, inkTank.margins, dlTexts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With wideTop, Chou 3 serves a landscape page: at the foot of its 235 mm the sheet starts 15
    // mm down, and its texts from 24 mm, below the 20 mm margin. A portrait page's texts start 9
    // mm down, inside it.
    const auto chosen = ChooseMedium(c.sheet, c.named, c.custom, c.printed);
    // Every case here finds a size, so the comparisons never meet an empty result.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, c.media);
    EXPECT_EQ(chosen->fit, c.fit);
    EXPECT_EQ(chosen->size, c.size);
    EXPECT_EQ(chosen->margins, c.margins);
  }
}

TEST(MediaChoiceTest, TheMediumIsNamedWithWhyItWasChosen) {
  const auto chosen = ChooseMedium(kDlSheet, kBrother, std::nullopt);
  ASSERT_TRUE(chosen);
  // The text names the size with its millimetres, why it was taken, and where on it the envelope
  // lies.
  EXPECT_EQ(DescribeMedium(*chosen, kDlSheet),
            "iso_c5_162x229mm (162 x 229 mm), the smallest size of the printer's that holds the sheet of 120 x 220 "
            "mm; the envelope is printed at its top-left corner");
  SheetMedia centred = *chosen;
  // Setting centred changes only how the description ends.
  centred.centred = true;
  EXPECT_TRUE(DescribeMedium(centred, kDlSheet).ends_with(", and the printer centres it on that size"));
}

TEST(MediaChoiceTest, NothingIsChosenWhenNoSizeHoldsTheSheet) {
  // Each too small one way: wide enough but short, long enough but narrow.
  const std::vector<NamedSize> small = {Named("iso_a5_148x210mm", 14800, 21000),
                                        Named("iso_dl_110x220mm", 11000, 22000, true)};
  // At most 110 mm wide, narrower than DL's 120 mm.
  const CustomSizes narrow{{7620, 12700}, {11000, 35560}, {}};
  // A5 is wide enough but 210 mm long, short of 220; DL is long enough but only 110 mm wide.
  EXPECT_FALSE(ChooseMedium(kDlSheet, small, narrow));
  // With no sizes and no custom range, nothing can be chosen.
  EXPECT_FALSE(ChooseMedium(kDlSheet, {}, std::nullopt));
  // 239 by 324 mm is larger than every listed size, the largest being A4 at 210 by 297 mm and
  // letter at 215.9 by 279.4 mm.
  EXPECT_FALSE(ChooseMedium({23900, 32400}, kBrother, std::nullopt));
}

TEST(MediaChoiceTest, EnvelopeFeedsAreKnownByTheirKeywordsAndNames) {
  const struct {
    const char* keyword;
    const char* name;
    // A lower rank is preferred: 0 for an envelope feeder, 1 for a multipurpose or bypass tray, 2
    // for manual feed, 3 for a feed that takes only the first page by hand; empty for a feed that
    // is no envelope feed.
    std::optional<int> rank;
  } cases[] = {
      {"envelope", "", 0},
      {"envelope-feeder", "Envelope Feeder", 0},
      {"by-pass-tray", "", 1},
      {"multi-purpose-tray", "", 1},
      {"mf-1", "Multi Purpose Feeder", 1},
      {"mp-tray", "MP Tray", 1},
      {"manual-feed", "Bypass Tray", 1},  // the keyword says manual, the name more
      {"manual", "Manual Feed", 2},
      {"mf", "Manual Feed", 2},
      {"tray-1-man", "Tray 1 (Manual)", 2},
      {"multi-tray", "", 1},
      {"bypass", "Bypass", 1},
      {"manual-feed", "Manual Feed", 2},
      {"manual-env", "", 0},
      {"", "手动进纸", 2},
      {"", "多功能纸盒", 1},
      {"", "信封进纸器", 0},
      // Only the job's first sheet by hand: below every other envelope feed.
      {"ManualFirst", "Manual Feed 1st Page", 3},
      {"manual-first", "", 3},
      {"", "Manual Feed First Page", 3},
      {"ManualAll", "Manual Feed Each Page", 2},
      {"first-tray", "Tray 1", std::nullopt},
      {"auto", "Automatic", std::nullopt},
      {"tray-2", "纸盒 2", std::nullopt},
      {"main", "", std::nullopt},
      {"tray-1", "Tray1", std::nullopt},
      {"internal", "Cassette 1 (Internal)", std::nullopt},
      {"top", "Top", std::nullopt},
      {"lct-mosel-3", "LCT", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // The keyword and the name are judged together: manual-feed ranks 1 named Bypass Tray and 2
    // named Manual Feed, and an empty keyword leaves the name, in either language, to decide.
    EXPECT_EQ(EnvelopeFeedRank(c.keyword, c.name), c.rank);
  }
  // An envelope type is known by its keyword or its name, including a prefixed keyword ending in
  // -env and an empty keyword with a Chinese name.
  EXPECT_TRUE(EnvelopeType("envelope", "Envelope"));
  EXPECT_TRUE(EnvelopeType("com.brother-env", "Envelopes"));
  EXPECT_TRUE(EnvelopeType("env", ""));
  EXPECT_TRUE(EnvelopeType("", "信封"));
  EXPECT_FALSE(EnvelopeType("stationery", "Plain Paper"));
  // An invalid keyword from a description is only not an envelope.
  EXPECT_FALSE(EnvelopeType("thick-1(-2nd)", ""));
}

}  // namespace
}  // namespace quillora
