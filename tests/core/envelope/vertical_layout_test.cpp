#include "core/envelope/vertical_layout.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/envelope/envelope_sizes.h"
#include "core/postal/postal_zones.h"
#include "support/envelopes.h"

namespace quillora {
namespace {

using test::StandardEnvelope;

// "H5" for a height, "x,y text" across, "x,y|length/pitch text" down.
std::string Describe(const EnvelopePage& page) {
  std::ostringstream out;
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      out << "H" << height->millimetres << "\n";
    } else {
      const auto& item = std::get<TextItem>(step);
      out << item.x << "," << item.y;
      if (item.columnLength > 0) out << "|" << item.columnLength << "/" << item.columnPitch;
      out << " " << FromTexts(item.text) << "\n";
    }
  }
  return out.str();
}

TEST(LayOutVerticalEnvelope, StandsTheEnvelopeAndWritesItsColumnsFromTheRight) {
  const auto layout = LayOutVerticalEnvelope(StandardEnvelope(), "启");
  ASSERT_TRUE(std::holds_alternative<EnvelopePage>(layout));
  const EnvelopePage& page = std::get<EnvelopePage>(layout);
  EXPECT_EQ(page.paperLength, 1100);
  EXPECT_EQ(page.paperWidth, 2200);
  EXPECT_EQ(page.outline.envelope, (MmRect{0, 0, 110, 220}));
  ASSERT_EQ(page.outline.postcodeBoxes.size(), 6u);
  EXPECT_EQ(page.outline.postcodeBoxes[0], (MmRect{8.5f, 7.5f, 8, 10}));
  // The recipient's postcode in its boxes, the address in the right-hand
  // column, the name in the middle (8 mm, an em), the sender's address and
  // name lower left, the sender's postcode across the foot.
  EXPECT_EQ(Describe(page),
            "H5\n10,10 1\n20,10 0\n30,10 0\n40,10 0\n50,10 8\n60,10 0\n"
            "95,35|175/7.5 北京市海淀区中关村大街1号\n"
            "H8\n51,45|86.4/12 张三　　启\n"
            "H4\n33.4,136.4|63.6/6 上海市浦东新区世纪大道100号\n李四\n"
            "H5\n10,205 200120\n");
  // None of the post office's zones for envelopes lying.
  EXPECT_TRUE(PostalZonesOf(page.outline.envelope).empty());
}

TEST(LayOutVerticalEnvelope, RefusesWhatTheHorizontalEnvelopeRefuses) {
  EnvelopeFields fields = StandardEnvelope();
  fields.Addr1.clear();
  const auto layout = LayOutVerticalEnvelope(fields);
  ASSERT_TRUE(std::holds_alternative<Refusal>(layout));
  EXPECT_EQ(std::get<Refusal>(layout).field, "Addr1");
  fields = StandardEnvelope();
  fields.EnvelopeLength = "abc";
  ASSERT_TRUE(std::holds_alternative<Refusal>(LayOutVerticalEnvelope(fields)));
  // Too small for its columns: refused, not printed across.
  fields = StandardEnvelope();
  fields.EnvelopeLength = "60";
  fields.EnvelopeWidth = "40";
  const auto small = LayOutVerticalEnvelope(fields);
  ASSERT_TRUE(std::holds_alternative<Refusal>(small));
  EXPECT_EQ(std::get<Refusal>(small).fault, Refusal::Fault::OutOfRange);
}

// Every block of every standard size stands inside its envelope.
TEST(AutomaticVerticalPlaces, KeepEveryBlockOnEachStandardSize) {
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    SCOPED_TRACE(size.name);
    const VerticalPlaces p = AutomaticVerticalPlaces(size.length, size.width, 5);
    EXPECT_EQ(p.across, size.width);
    EXPECT_EQ(p.down, size.length);
    for (const ColumnBlock& block : {p.recipient, p.name, p.sender}) {
      EXPECT_GT(block.x, 0);
      EXPECT_LE(block.x + block.height, p.across);
      EXPECT_GT(block.length, 5 * block.height);
      EXPECT_LE(block.y + block.length, p.down);
    }
    // The name's column clear of the recipient's first two and the sender's.
    EXPECT_LT(p.name.x + p.name.height, p.recipient.x - p.recipient.pitch);
    EXPECT_GT(p.name.x, p.sender.x + p.sender.height);
  }
}

// Positions kept for the envelope's size move its blocks and postcodes, and
// nothing else: pitches and character heights stay; kept for another size
// they are not used.
TEST(LayOutVerticalEnvelope, TakesThePositionsKeptForItsSize) {
  EnvelopeFields fields = StandardEnvelope();
  VerticalPositions at = PositionsOf(AutomaticVerticalPlaces(220, 110, 5));
  EXPECT_EQ(AutomaticVerticalPositions(fields), at);
  at.RecipientLeft = 90;
  at.RecipientUp = 40;
  at.RecipientLength = 150;
  at.NameLeft = 45;
  at.NameUp = 60;
  at.NameLength = 70;
  at.SenderLeft = 20;
  at.SenderUp = 140;
  at.SenderLength = 50;
  at.PostcodeLeft = 12;
  at.PostcodeUp = 15;
  at.SenderPostcodeLeft = 60;
  at.SenderPostcodeUp = 200;
  fields.verticalPositions = KeptVerticalPositions{220, 110, at, {}};
  const auto layout = LayOutVerticalEnvelope(fields, "启");
  ASSERT_TRUE(std::holds_alternative<EnvelopePage>(layout));
  const EnvelopePage& page = std::get<EnvelopePage>(layout);
  EXPECT_EQ(Describe(page),
            "H5\n12,15 1\n22,15 0\n32,15 0\n42,15 0\n52,15 8\n62,15 0\n"
            "90,40|150/7.5 北京市海淀区中关村大街1号\n"
            "H8\n45,60|70/12 张三　　启\n"
            "H4\n20,140|50/6 上海市浦东新区世纪大道100号\n李四\n"
            "H5\n60,200 200120\n");
  // The boxes go with the postcode.
  EXPECT_EQ(page.outline.postcodeBoxes[0], (MmRect{10.5f, 12.5f, 8, 10}));

  fields.verticalPositions->length = 229;
  fields.verticalPositions->width = 162;
  EXPECT_EQ(std::get<EnvelopePage>(LayOutVerticalEnvelope(fields, "启")).steps,
            std::get<EnvelopePage>(LayOutVerticalEnvelope(StandardEnvelope(), "启")).steps);
}

}  // namespace
}  // namespace quillora
