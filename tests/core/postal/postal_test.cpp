/*
 * Checks envelope layout against the postal rules. PostalZonesOf places the machine-reading and
 * barcode zones on an envelope of a given size, and ZonesEntered says which of them a text's ink
 * box enters. PostalLayoutCommand differs from AutoMarginsCommand only in how high it puts the
 * sender. CheckPostcodeRegion sets the region a postcode belongs to against the region an address
 * names.
 */
#include <gtest/gtest.h>

#include "core/envelope/auto_margins.h"
#include "core/postal/postal_zones.h"
#include "core/postal/postcode_region.h"

namespace quillora {
namespace {

using Kind = PostalZone::Kind;

TEST(PostalZones, LieAtTheirEdgesOfEachEnvelope) {
  // Rectangles here read as x, y, width and height in millimetres; on a 220 x 110 envelope the
  // barcode zone runs from 60 to 165 across and from 90 down to the bottom edge.
  const std::vector<PostalZone> dl = PostalZonesOf({0, 0, 220, 110});
  ASSERT_EQ(dl.size(), 2u);
  EXPECT_EQ(dl[0], (PostalZone{Kind::MachineReading, {0, 0, 90, 26}}));
  EXPECT_EQ(dl[1], (PostalZone{Kind::Barcode, {60, 90, 105, 20}}));
  // Narrower than the barcode zone's far end: the zone stops at the left edge.
  const std::vector<PostalZone> small = PostalZonesOf({0, 0, 150, 100});
  // In both expectations the barcode zone ends 55 mm short of the right edge. On a 150 mm envelope
  // that end is at 95, so the 105 mm zone would start at -10 and is cut to start at 0.
  EXPECT_EQ(small[1].area, (MmRect{0, 80, 95, 20}));
}

TEST(PostalZones, NameWhatInkEnters) {
  const std::vector<PostalZone> zones = PostalZonesOf({0, 0, 220, 110});
  const struct {
    const char* what;
    MmRect ink;
    std::string_view field;
    std::vector<Kind> entered;
  } cases[] = {
      {"recipient's postcode in its boxes", {14, 12, 40, 5}, "Postcode1", {}},
      {"recipient's address under the reading zone", {14, 30, 80, 5}, "Addr1", {}},
      {"sender's name over the barcode zone's top", {110, 87, 10, 7.2f}, "Name2", {Kind::Barcode}},
      {"notice line", {14, 95, 84.6f, 5}, "", {Kind::Barcode}},
      {"sender's postcode right of the barcode zone", {195, 101, 15, 5}, "Postcode2", {}},
      {"a text in the reading zone", {50, 20, 30, 5}, "Name2", {Kind::MachineReading}},
      {"touching an edge only", {10, 26 - 0.05f, 10, 5}, "Addr1", {}},
      {"across both", {50, 10, 60, 95}, "Addr2", {Kind::MachineReading, Kind::Barcode}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The recipient's postcode sits inside the reading zone yet enters nothing, while a Name2 text
    // there does, so the field name passed decides the case. An overlap of 0.05 mm at an edge is
    // not counted. When ink enters both zones, the kinds come back in zone order.
    EXPECT_EQ(ZonesEntered(zones, c.ink, c.field), c.entered);
  }
}

TEST(PostalZones, TheLayoutForThemMovesOnlyTheSenderUp) {
  // Three envelope sizes, given as the text the fields hold.
  for (const auto& [length, width] : {std::pair{"220", "110"}, {"162", "114"}, {"324", "229"}}) {
    EnvelopeFields standard, postal;
    standard.EnvelopeLength = postal.EnvelopeLength = length;
    standard.EnvelopeWidth = postal.EnvelopeWidth = width;
    AutoMarginsCommand(standard, [](const Texts&) {});
    PostalLayoutCommand(postal, [](const Texts&) {});
    // The sender line goes 35 mm below the envelope's width, so 110 gives 75.
    EXPECT_EQ(std::stod(postal.Addr2Up), std::stod(width) - 35) << length;
    // Once that one field is copied back, every other field must equal what the automatic margins
    // wrote.
    postal.Addr2Up = standard.Addr2Up;
    EXPECT_EQ(postal, standard);
  }
  int prompts = 0;
  EnvelopeFields empty;
  // With no envelope size to work from, the command shows one prompt and changes no field.
  PostalLayoutCommand(empty, [&](const Texts&) { ++prompts; });
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(empty, EnvelopeFields{});
}

TEST(PostcodeRegion, NamesAPostcodeOfAnotherRegion) {
  const struct {
    const char* postcode;
    const char* address;
    std::optional<RegionMismatch> expected;
  } cases[] = {
      {"100010", "北京市东城区东四北大街107号", std::nullopt},
      {"200001", "北京市东城区", RegionMismatch{"上海", "北京"}},
      {"510000", "广东省广州市越秀区", std::nullopt},
      {"530000", "广东省广州市", RegionMismatch{"广西", "广东"}},
      {"530022", "广西壮族自治区南宁市", std::nullopt},
      // The provinces whose codes start with 0, which spreadsheets drop.
      {"050000", "河北省石家庄市", std::nullopt},
      {"030001", "山西省太原市", std::nullopt},
      {"010010", "内蒙古自治区呼和浩特市", std::nullopt},
      {"050000", "山西省太原市", RegionMismatch{"河北", "山西"}},
      {"400010", "重庆市渝中区", std::nullopt},
      {"610000", "重庆市渝中区", RegionMismatch{"四川", "重庆"}},
      {"300000", "天津市和平区", std::nullopt},
      // Regions whose address names them with more than the table's name.
      {"150000", "黑龙江省哈尔滨市", std::nullopt},
      {"830000", "新疆维吾尔自治区乌鲁木齐市", std::nullopt},
      {"750000", "宁夏回族自治区银川市", std::nullopt},
      {"850000", "西藏自治区拉萨市", std::nullopt},
      {"570000", "海南省海口市", std::nullopt},
      {"810000", "甘肃省兰州市", RegionMismatch{"青海", "甘肃"}},
      {"840000", "新疆喀什市", std::nullopt},
      {"100010", "  中国北京市", std::nullopt},
      {"200001", "\u3000中国 北京市", RegionMismatch{"上海", "北京"}},
      // Nothing to hold the code against, or no code to hold.
      {"200001", "广州市越秀区", std::nullopt},
      {"50000", "河北省石家庄市", std::nullopt},
      {"5000000", "河北省石家庄市", std::nullopt},
      {"ABCDEF", "河北省石家庄市", std::nullopt},
      {"900000", "河北省石家庄市", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.postcode) + " " + c.address);
    // The expected pair is the region the code belongs to, then the region the address names.
    // Agreement gives nullopt, and so does any of these: an address that names no known region, a
    // code that is not six digits, a code that is not numeric, or a code whose prefix maps to no
    // region. Leading blanks, an ideographic space and a leading "中国" are passed over before the
    // region name is read.
    EXPECT_EQ(CheckPostcodeRegion(c.postcode, c.address), c.expected);
  }
}

}  // namespace
}  // namespace quillora
