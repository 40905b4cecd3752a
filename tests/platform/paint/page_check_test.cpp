#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/exception.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/international_layout.h"
#include "platform/paint/page_check.h"

namespace quillora {
namespace {

using Kind = ItemWarning::Kind;

// A DL envelope with one text at 5 mm: an ideograph is then 4.995 mm wide
// (236 pixels at 1200 dpi), and its cell 1.437 em high. The post office's
// zones are another test's.
std::vector<ItemWarning> Check(const TextItem& item) {
  const EnvelopePage page{2200, 1200, {FontHeight{5}, item}, {{0, 0, 220, 110}, {}}};
  return CheckPage(page, PostalCheck::kOff);
}

EnvelopeFields Addressed(const EnvelopeSize& size) {
  EnvelopeFields f;
  f.EnvelopeLength = std::to_string(size.length);
  f.EnvelopeWidth = std::to_string(size.width);
  f.Postcode1 = "100010";
  f.Addr1 = ToTexts("北京市东城区东四北大街107号");
  f.Name1 = ToTexts("张三");
  f.Addr2 = ToTexts("上海市黄浦区");
  f.Name2 = ToTexts("李四");
  f.Postcode2 = "200001";
  return f;
}

std::vector<std::pair<std::string_view, Kind>> ZoneWarnings(const EnvelopeFields& f, NoticeLine notice) {
  const auto laidOut = LayOutEnvelope(f, "www.example.com", notice);
  std::vector<std::pair<std::string_view, Kind>> found;
  for (const ItemWarning& w : CheckPage(std::get<EnvelopePage>(laidOut))) found.emplace_back(w.field, w.kind);
  return found;
}

TEST(PageCheck, WarnsOfMissingCharactersAndOfInkPastTheEdges) {
  const struct {
    const char* name;
    float x, y;
    const char* text;  // UTF-8; the item is made in the loop (GCC 12 misreads a table of them at -O3)
    const char* field;
    std::vector<ItemWarning> expected;  // millimetres to within a tenth of an em
  } cases[] = {
      {"inside", 10, 10, "广州市", "Addr1", {}},
      {"up to the edge", 205, 95, "广州市", "Addr1", {}},
      {"a character the face lacks, once", 10, 10, "ሀ李ሀ", "Name1", {{Kind::MissingCharacter, "Name1", U'ሀ', 0}}},
      {"a radical typed as such", 10, 10, "⼤", "Name1", {}},
      {"past the right edge", 210, 10, "广州市", "Addr1", {{Kind::PastRightEdge, "Addr1", 0, 4.99}}},
      {"blanks past the edge print nothing", 215, 10, "李　　", "Name2", {}},
      {"below the bottom edge", 10, 108, "李", "", {{Kind::PastBottomEdge, "", 0, 4.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ItemWarning> found = Check({c.x, c.y, ToTexts(c.text), c.field});
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].kind, c.expected[i].kind);
      EXPECT_EQ(found[i].field, c.expected[i].field);
      EXPECT_EQ(found[i].character, c.expected[i].character);
      EXPECT_NEAR(found[i].millimetres, c.expected[i].millimetres, 0.5);
    }
  }
}

// The standard margins put the sender's name, and on all but the C4
// envelope the notice line, where the post office prints its barcode; the
// postal layout keeps the sender out, and without the notice line nothing
// is left there.
TEST(PageCheck, NamesWhatLiesInThePostOfficesZones) {
  using Found = std::vector<std::pair<std::string_view, Kind>>;
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    SCOPED_TRACE(size.name);
    const Found notice = size.length < 300 ? Found{{"", Kind::InBarcodeZone}} : Found{};
    EnvelopeFields standard = Addressed(size);
    AutoMarginsCommand(standard, [](const Texts&) {});
    Found expected = {{"Name2", Kind::InBarcodeZone}};
    expected.insert(expected.end(), notice.begin(), notice.end());
    EXPECT_EQ(ZoneWarnings(standard, NoticeLine::kPrinted), expected);

    EnvelopeFields postal = Addressed(size);
    PostalLayoutCommand(postal, [](const Texts&) {});
    EXPECT_EQ(ZoneWarnings(postal, NoticeLine::kPrinted), notice);
    EXPECT_TRUE(ZoneWarnings(postal, NoticeLine::kLeftOut).empty());
  }
}

// An envelope abroad is sorted by its country's post, not by China Post's
// zones and postcodes; what runs past its edge is still warned of.
TEST(PageCheck, AnEnvelopeAbroadIsHeldToItsEdgesAlone) {
  for (const std::string_view name : {"C6", "DL", "C5", "C4"}) {
    SCOPED_TRACE(name);
    EnvelopeFields f = Addressed(*FindEnvelopeSize(name));
    AutoMarginsCommand(f, [](const Texts&) {});
    f.Name1 = "Ms Jane Smith";
    f.Addr1 = "10 Downing Street, London";
    f.Postcode1 = "SW1A 2AA";
    f.Country1 = "United Kingdom";
    EXPECT_TRUE(CheckPage(std::get<EnvelopePage>(LayOutInternationalEnvelope(f, "www.example.com"))).empty());
  }
  EnvelopeFields f = Addressed(*FindEnvelopeSize("C6"));
  AutoMarginsCommand(f, [](const Texts&) {});
  f.Addr1 = "A street whose name runs on and on past the right edge of the envelope";
  f.Country1 = "Chile";
  const auto warnings = CheckPage(std::get<EnvelopePage>(LayOutInternationalEnvelope(f, "www.example.com")));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, Kind::PastRightEdge);
  EXPECT_EQ(warnings[0].field, "Addr1");
}

TEST(PageCheck, NamesAPostcodeOfAnotherProvinceOnceAndOnlyWithThePostalCheck) {
  EnvelopeFields f = Addressed(*FindEnvelopeSize("DL"));
  PostalLayoutCommand(f, [](const Texts&) {});
  f.Postcode1 = "200001";
  const EnvelopePage page = std::get<EnvelopePage>(LayOutEnvelope(f, "", NoticeLine::kLeftOut));
  const std::vector<ItemWarning> found = CheckPage(page);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, Kind::OtherRegion);
  EXPECT_EQ(found[0].field, "Postcode1");
  EXPECT_EQ(found[0].postcodeRegion, "上海");
  EXPECT_EQ(found[0].addressRegion, "北京");
  EXPECT_TRUE(CheckPage(page, PostalCheck::kOff).empty());
}

}  // namespace
}  // namespace quillora
