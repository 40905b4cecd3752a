/*
 * Checks the layout for addresses abroad. AddressLines splits an address at commas into trimmed
 * lines, and LatinCapitals upper-cases country names. LayOutInternationalEnvelope draws a sender
 * block at the top left and a recipient block ending in the country in capitals, using the Latin
 * face and no postcode boxes. The tests also check its refusals, and that LayOutAddressedEnvelope
 * with Addressing::kDomestic gives the same steps as LayOutEnvelope.
 */
#include "core/envelope/international_layout.h"

#include <gtest/gtest.h>

#include "support/envelopes.h"

namespace quillora {
namespace {

EnvelopeFields Abroad() {
  EnvelopeFields f = test::StandardEnvelope();
  f.Name1 = "Ms Jane Smith";
  f.Addr1 = "Flat 2, 10 Downing Street, London";
  f.Postcode1 = "SW1A 2AA";
  f.Country1 = "United Kingdom";
  f.Name2 = "Zhang San";
  f.Addr2 = "1 Zhongguancun Street, Haidian District, Beijing";
  f.Postcode2 = "100080";
  return f;
}

// Only text steps are kept and font heights are dropped, so the indices below count lines.
std::vector<TextItem> Items(const EnvelopePage& page) {
  std::vector<TextItem> items;
  for (const PageStep& step : page.steps) {
    if (const auto* item = std::get_if<TextItem>(&step)) items.push_back(*item);
  }
  return items;
}

TEST(AddressLinesTest, CommasEndLinesAndBlanksAroundThemGo) {
  const struct {
    std::string address;
    std::vector<std::string> lines;
  } cases[] = {
      {"10 Downing Street, London", {"10 Downing Street", "London"}},
      {"  Rue de Rivoli 1 ,75001 Paris  ", {"Rue de Rivoli 1", "75001 Paris"}},
      {"北京市海淀区，中关村大街1号", {"北京市海淀区", "中关村大街1号"}},
      {"a,, ,b", {"a", "b"}},
      {"\u3000Tokyo\u3000", {"Tokyo"}},
      {"", {}},
      {"one line", {"one line"}},
  };
  // ASCII and full-width commas both split. Blanks, including U+3000, are trimmed and empty pieces
  // are dropped, so an empty address gives no lines.
  for (const auto& c : cases) EXPECT_EQ(AddressLines(c.address), c.lines) << c.address;
}

TEST(LatinCapitalsTest, LatinLettersOnly) {
  const struct {
    std::string text, capitals;
  } cases[] = {
      {"United Kingdom", "UNITED KINGDOM"},
      {"Österreich", "ÖSTERREICH"},
      {"España", "ESPAÑA"},
      {"Česko", "ČESKO"},
      {"Polska łódź", "POLSKA ŁÓDŹ"},
      {"Türkiye 1", "TÜRKIYE 1"},
      {"ÿ", "Ÿ"},
      {"美国 usa", "美国 USA"},
      {"\xFF"
       "a",
       "\xFF"
       "A"},  // a bad byte is kept
  };
  // Only Latin letters change, accented ones included (ÿ to Ÿ, ł to Ł). Chinese, digits and a byte
  // that is not valid UTF-8 pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(LatinCapitals(c.text), c.capitals) << c.text;
}

TEST(InternationalLayoutTest, RecipientLinesEndWithTheCountryInCapitalsAndTheSenderIsAtTheTopLeft) {
  const auto laid = LayOutInternationalEnvelope(Abroad(), "example.org");
  ASSERT_TRUE(std::holds_alternative<EnvelopePage>(laid));
  const EnvelopePage& page = std::get<EnvelopePage>(laid);
  EXPECT_EQ(page.face, PageFace::kLatin);
  EXPECT_TRUE(page.outline.postcodeBoxes.empty());
  EXPECT_EQ(page.paperLength, 2200);
  EXPECT_EQ(page.paperWidth, 1200);

  const std::vector<TextItem> items = Items(page);
  std::vector<std::pair<std::string, std::string_view>> texts;
  for (const TextItem& item : items) texts.emplace_back(FromTexts(item.text), item.field);
  // Five sender lines, five recipient lines and the notice line last.
  ASSERT_EQ(texts.size(), 11u);
  // The postcode joins the last address line after two spaces. With no Country2, the sender's
  // country line is CHINA.
  const std::vector<std::pair<std::string, std::string_view>> expected = {
      {"Zhang San", "Name2"},        {"1 Zhongguancun Street", "Addr2"}, {"Haidian District", "Addr2"},
      {"Beijing  100080", "Addr2"},  {"CHINA", "SenderCountry"},         {"Ms Jane Smith", "Name1"},
      {"Flat 2", "Addr1"},           {"10 Downing Street", "Addr1"},     {"London  SW1A 2AA", "Addr1"},
      {"UNITED KINGDOM", "Country"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(texts[i], expected[i]) << i;
  EXPECT_NE(texts.back().first.find("example.org"), std::string::npos);

  // The sender's block at the top left, one line under the other.
  EXPECT_FLOAT_EQ(items[0].x, 10);
  EXPECT_FLOAT_EQ(items[0].y, 10);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_FLOAT_EQ(items[i].x, 10);
    // Sender lines are 4 * 1.4 = 5.6 mm apart.
    EXPECT_NEAR(items[i].y - items[i - 1].y, 4 * 1.4, 1e-4);
  }
  // The recipient's in the right half, its last line clear of the barcode strip.
  for (std::size_t i = 5; i < 10; ++i) EXPECT_FLOAT_EQ(items[i].x, 88);
  // On the 110 mm wide envelope, the country line sits at 110 - 23 - 5 = 82. With 5 * 1.4 = 7 mm
  // between lines, the name four lines up is at 82 - 28 = 54, not above 40.
  EXPECT_NEAR(items[9].y, 110 - 23 - 5, 1e-4);
  EXPECT_NEAR(items[9].y - items[5].y, 4 * 5 * 1.4, 1e-4);
  EXPECT_GE(items[5].y, 40);
}

TEST(InternationalLayoutTest, GivenSenderCountryNoSenderNoNotice) {
  EnvelopeFields f = Abroad();
  f.Country2 = "P.R. China";
  // The given Country2 replaces CHINA and is capitalised too. With the notice left out, the
  // recipient's country is the last text.
  auto items = Items(std::get<EnvelopePage>(LayOutInternationalEnvelope(f, "example.org", NoticeLine::kLeftOut)));
  EXPECT_EQ(FromTexts(items[4].text), "P.R. CHINA");
  EXPECT_EQ(FromTexts(items.back().text), "UNITED KINGDOM");

  f.Name2.clear();
  f.Addr2.clear();
  f.Postcode2.clear();
  items = Items(std::get<EnvelopePage>(LayOutInternationalEnvelope(f, "example.org", NoticeLine::kLeftOut)));
  // With no sender texts, the whole sender block goes, including its country line, even though
  // Country2 is set.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items.front().field, "Name1");

  // A postcode without an address line takes a line of its own.
  f.Addr1 = " ";
  items = Items(std::get<EnvelopePage>(LayOutInternationalEnvelope(f, "example.org", NoticeLine::kLeftOut)));
  // Name, postcode, country.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(FromTexts(items[1].text), "SW1A 2AA");
}

TEST(InternationalLayoutTest, RefusesWithoutCountryOffTheInternationalSizesAndAsAtHome) {
  EnvelopeFields f = Abroad();
  f.Country1.clear();
  auto laid = LayOutInternationalEnvelope(f, "example.org");
  ASSERT_TRUE(std::holds_alternative<Refusal>(laid));
  EXPECT_EQ(std::get<Refusal>(laid).field, "Country");
  // An empty Country1 is refused under the field name Country, with Fault::Empty.
  EXPECT_EQ(std::get<Refusal>(laid).fault, Refusal::Fault::Empty);

  // Only the listed international sizes pass, with a little room: 220.4 x 110 fits, but 230 x 120
  // and 176 x 125 are refused under EnvelopeLength.
  for (const auto& [length, width, fits] : {std::tuple{"162", "114", true},
                                            {"229", "162", true},
                                            {"324", "229", true},
                                            {"220.4", "110", true},
                                            {"230", "120", false},
                                            {"176", "125", false}}) {
    f = Abroad();
    f.EnvelopeLength = length;
    f.EnvelopeWidth = width;
    laid = LayOutInternationalEnvelope(f, "example.org");
    EXPECT_EQ(std::holds_alternative<EnvelopePage>(laid), fits) << length << " x " << width;
    if (!fits) {
      EXPECT_EQ(std::get<Refusal>(laid).field, "EnvelopeLength");
    }
  }

  f = Abroad();
  f.Addr1.clear();
  laid = LayOutInternationalEnvelope(f, "example.org");
  ASSERT_TRUE(std::holds_alternative<Refusal>(laid));
  // An empty recipient address is refused as the domestic layout refuses it.
  EXPECT_EQ(std::get<Refusal>(laid).field, "Addr1");
}

TEST(InternationalLayoutTest, AddressedLayoutKeepsTheDomesticOneAsItIs) {
  const EnvelopeFields f = test::StandardEnvelope();
  EXPECT_EQ(std::get<EnvelopePage>(LayOutAddressedEnvelope(f, Addressing::kDomestic, "example.org")).steps,
            std::get<EnvelopePage>(LayOutEnvelope(f, "example.org")).steps);
  // The domestic page keeps the Song face.
  EXPECT_EQ(std::get<EnvelopePage>(LayOutEnvelope(f, "example.org")).face, PageFace::kSong);
}

}  // namespace
}  // namespace quillora
