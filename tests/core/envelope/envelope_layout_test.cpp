/*
 * Checks LayOutEnvelope, which turns EnvelopeFields into either an EnvelopePage or a Refusal
 * naming a message and a field. A page holds a paper size, an outline and an ordered list of
 * steps, each a font height or a text placed in millimetres. Describe flattens the steps so that
 * one string compares a whole page. Lay fails the test on a refusal, and RefusalOf reports one.
 * The cases pin which rows are drawn and in what order, where the notice line goes, how the paper
 * size is derived and which inputs are refused.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/envelope/envelope_layout.h"
#include "support/envelopes.h"

namespace quillora {
namespace {

using test::StandardEnvelope;

constexpr const char* kWeb = "www.example.com";
const std::string kNotice = "（本信封打印软件可从www.example.com免费下载）";

// "H5" for a height, "14,12 text" for a text, UTF-8, one per line.
std::string Describe(const EnvelopePage& page) {
  std::ostringstream out;
  for (const PageStep& step : page.steps) {
    if (const auto* height = std::get_if<FontHeight>(&step)) {
      out << "H" << height->millimetres << "\n";
    } else {
      const auto& item = std::get<TextItem>(step);
      out << item.x << "," << item.y << " " << FromTexts(item.text) << "\n";
    }
  }
  return out.str();
}

EnvelopePage Lay(const EnvelopeFields& fields) {
  auto result = LayOutEnvelope(fields, kWeb);
  if (const auto* refusal = std::get_if<Refusal>(&result)) {
    ADD_FAILURE() << "refused: " << FromTexts(refusal->message);
    // Returning here keeps std::get below from being reached with a Refusal, which would throw
    // bad_variant_access.
    return {};
  }
  return std::get<EnvelopePage>(std::move(result));
}

// "message field", UTF-8.
std::string RefusalOf(const EnvelopeFields& fields) {
  const auto result = LayOutEnvelope(fields, kWeb);
  const auto* refusal = std::get_if<Refusal>(&result);
  // Message and field are joined by one space, so an expectation reads as the message followed by
  // the field name.
  return refusal ? FromTexts(refusal->message) + " " + std::string(refusal->field) : "(printed)";
}

TEST(EnvelopeLayout, StandardEnvelope) {
  const EnvelopePage page = Lay(StandardEnvelope());
  // Paper sizes are in tenths of a millimetre, and the width gets 10 mm more than the envelope:
  // 220 x 110 gives 2200 x (110 + 10) * 10 = 1200.
  EXPECT_EQ(page.paperLength, 2200);
  EXPECT_EQ(page.paperWidth, 1200);
  // The recipient postcode is drawn one character per cell at Postcode1Left + i * Postcode1Gap
  // (14, 24, ...). The recipient's name goes 11 mm below the address, followed by two full-width
  // spaces and the word. The sender's name goes 7 mm below the sender's address. The notice is set
  // at 3.5 mm, at x Postcode1Left and 110 - 15 = 95 mm down, and the height returns to 5 before
  // the sender postcode.
  EXPECT_EQ(Describe(page),
            "H5\n"
            "14,12 1\n24,12 0\n34,12 0\n44,12 0\n54,12 8\n64,12 0\n"
            "14,30 北京市海淀区中关村大街1号\n"
            "14,41 张三　　收\n"
            "110,80 上海市浦东新区世纪大道100号\n"
            "110,87 李四\n"
            "H3.5\n14,95 " +
                kNotice +
                "\nH5\n"
                "195,101 200120\n");
}

// Left out, the notice line takes nothing else with it: on either side of
// the sender's postcode, everything else stays as it was.
TEST(EnvelopeLayout, NoticeLineLeftOut) {
  for (const char* postcode2Up : {"101", "50", "-1"}) {
    SCOPED_TRACE(postcode2Up);
    EnvelopeFields fields = StandardEnvelope();
    fields.Postcode2Up = postcode2Up;
    auto leftOut = LayOutEnvelope(fields, kWeb, NoticeLine::kLeftOut);
    ASSERT_TRUE(std::holds_alternative<EnvelopePage>(leftOut));
    const EnvelopePage& page = std::get<EnvelopePage>(leftOut);
    std::string expected = Describe(Lay(fields));
    // Erases the notice together with the H3.5 before it and the H5 after it. Everything else must
    // match byte for byte for each sender postcode height.
    expected.erase(expected.find("H3.5\n"), std::string("H3.5\n14,95 " + kNotice + "\nH5\n").size());
    EXPECT_EQ(Describe(page), expected);
    // The outline does not depend on the notice line.
    EXPECT_EQ(page.outline, Lay(fields).outline);
  }
}

// Warnings about a text name the field it shows.
TEST(EnvelopeLayout, EachTextNamesItsField) {
  std::vector<std::string_view> fields;
  for (const PageStep& step : Lay(StandardEnvelope()).steps) {
    // Every text step carries the name of its field; the notice line's name is empty.
    if (const auto* item = std::get_if<TextItem>(&step)) fields.push_back(item->field);
  }
  const std::vector<std::string_view> expected{"Postcode1", "Postcode1", "Postcode1", "Postcode1",
                                               "Postcode1", "Postcode1", "Addr1",     "Name1",
                                               "Addr2",     "Name2",     "",          "Postcode2"};
  EXPECT_EQ(fields, expected);
}

// Each case starts from one-character texts, so a row shows which text was drawn. A '*' in an
// expectation is replaced by kNotice.
TEST(EnvelopeLayout, RowConditions) {
  const struct {
    const char* name;
    void (*change)(EnvelopeFields&);
    const char* expected;
  } cases[] = {
      {"no sender positions: notice in its first place",
       [](EnvelopeFields& f) { f.Addr2Left = f.Addr2Up = f.Postcode2Left = f.Postcode2Up = ""; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\nH3.5\n14,95 *\nH5\n"},
      {"sender y empty: name at height + 1", [](EnvelopeFields& f) { f.Addr2Up = ""; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\n110,6 M\nH3.5\n14,95 *\nH5\n99,101 8\n"},
      {"recipient y not positive, name still below it", [](EnvelopeFields& f) { f.Addr1Up = "-3"; },
       "H5\n14,12 9\n14,8 N　　收\n110,80 B\n110,87 M\nH3.5\n14,95 *\nH5\n99,101 8\n"},
      {"postcode y exactly 0: neither sender postcode nor notice", [](EnvelopeFields& f) { f.Postcode2Up = "0"; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\n110,80 B\n110,87 M\n"},
      {"postcode y equal to the notice line's: no notice", [](EnvelopeFields& f) { f.Postcode2Up = "95"; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\n110,80 B\n110,87 M\n99,95 8\n"},
      {"postcode y above the notice line: notice after it", [](EnvelopeFields& f) { f.Postcode2Up = "50"; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\n110,80 B\n110,87 M\n99,50 8\nH3.5\n14,95 *\nH5\n"},
      {"empty texts are skipped, the suffix never drawn alone",
       [](EnvelopeFields& f) { f.Name1 = f.Name2 = f.Addr2 = f.Postcode1 = f.Postcode2 = ""; },
       "H5\n14,30 A\nH3.5\n14,95 *\nH5\n"},
      {"recipient postcode x not positive", [](EnvelopeFields& f) { f.Postcode1Left = "0"; },
       "H5\n14,30 A\n14,41 N　　收\n110,80 B\n110,87 M\nH3.5\n0,95 *\nH5\n99,101 8\n"},
      {"narrow envelope: notice above the top edge, still drawn", [](EnvelopeFields& f) { f.EnvelopeWidth = "10"; },
       "H5\n14,12 9\n14,30 A\n14,41 N　　收\n110,80 B\n110,87 M\nH3.5\n14,-5 *\nH5\n99,101 8\n"},
      {"all positions off the page: blank page",
       [](EnvelopeFields& f) {
         f.Postcode1Left = f.Addr1Left = "-1";
         f.Addr2Left = "0";
         f.Postcode2Up = "0";
       },
       "H5\n"},
      {"blanks around numbers, sign, exponent",
       [](EnvelopeFields& f) {
         f.Addr1Left = " 12.5 ";
         f.Addr1Up = "+14";
         f.Postcode1Up = "1.2E1";
       },
       "H5\n14,12 9\n12.5,14 A\n12.5,25 N　　收\n110,80 B\n110,87 M\nH3.5\n14,95 *\nH5\n99,101 8\n"},
  };
  // The rules the cases pin: a non-positive x drops the address, its name and the postcode at that
  // x. A non-positive recipient y drops only the address, and the name is still drawn at -3 + 11 =
  // 8. An empty sender y puts the name at 5 + 1 = 6. A sender postcode y of 0 drops both it and
  // the notice; a y equal to 95 drops only the notice; a y above 95 is drawn before the notice.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvelopeFields f = StandardEnvelope();
    f.Name1 = "N";
    f.Addr1 = "A";
    f.Postcode1 = "9";
    f.Name2 = "M";
    f.Addr2 = "B";
    f.Postcode2 = "8";
    f.Postcode2Left = "99";
    c.change(f);
    std::string expected = c.expected;
    // Only the first '*' is replaced; each expectation holds at most one.
    if (const auto star = expected.find('*'); star != std::string::npos) expected.replace(star, 1, kNotice);
    EXPECT_EQ(Describe(Lay(f)), expected);
  }
}

// Each character fills one cell, whether it is a blank, a double-byte character or a character
// outside the Basic Multilingual Plane. The gap may be zero or negative: with a gap of -10, the
// digits 1, 2 and 3 land at 14, 4 and -6.
TEST(EnvelopeLayout, RecipientPostcodeCells) {
  const struct {
    const char* postcode;  // UTF-8
    const char* gap;
    const char* expected;
  } cases[] = {
      {"12", "0", "14,12 1\n14,12 2\n"},
      {"123", "-10", "14,12 1\n4,12 2\n-6,12 3\n"},
      {"1234567", "7.5", "14,12 1\n21.5,12 2\n29,12 3\n36.5,12 4\n44,12 5\n51.5,12 6\n59,12 7\n"},
      {"1 号", "10", "14,12 1\n24,12  \n34,12 号\n"},  // a double-byte character fills one cell
      {"𠀀9", "10", "14,12 𠀀\n24,12 9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postcode);
    EnvelopeFields f = StandardEnvelope();
    f.Postcode1 = ToTexts(c.postcode);
    f.Postcode1Gap = c.gap;
    // These zeros drop both addresses, both names, the sender postcode and the notice, which
    // leaves only the postcode cells.
    f.Addr1Left = "0";
    f.Addr2Left = f.Postcode2Up = "0";
    EXPECT_EQ(Describe(Lay(f)), std::string("H5\n") + c.expected);
  }
}

TEST(EnvelopeLayout, PaperSizeIsTruncatedToTenths) {
  const struct {
    const char* length;
    const char* width;
    int paperLength, paperWidth;
  } cases[] = {
      {"220", "110", 2200, 1200}, {"114.3", "110", 1142, 1200},         {"220.46", "100.99", 2204, 1109},
      {"0.1", "-9.5", 1, 5},      {"3276.75", "3266.75", 32767, 32767}, {"3276.7", "110", 32766, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    EnvelopeFields f = StandardEnvelope();
    f.EnvelopeLength = c.length;
    f.EnvelopeWidth = c.width;
    const EnvelopePage page = Lay(f);
    EXPECT_EQ(page.paperLength, c.paperLength);
    EXPECT_EQ(page.paperWidth, c.paperWidth);
  }
}

TEST(EnvelopeLayout, Refusals) {
  // A missing recipient address is refused with its own message, which wins over bad numbers.
  // Every other refusal uses the format message.
  const std::string address = "收信人地址不能为空白！";
  const std::string format = "信封格式有误";
  const struct {
    const char* name;
    void (*change)(EnvelopeFields&);
    std::string expected;
  } cases[] = {
      {"empty address wins over bad numbers", [](EnvelopeFields& f) { f.Addr1 = "", f.EnvelopeLength = "x"; },
       address + " Addr1"},
      {"required field empty", [](EnvelopeFields& f) { f.Addr1Up = ""; }, format + " Addr1Up"},
      {"letters after digits", [](EnvelopeFields& f) { f.EnvelopeWidth = "110mm"; }, format + " EnvelopeWidth"},
      {"comma for a full stop", [](EnvelopeFields& f) { f.Postcode1Left = "14,5"; }, format + " Postcode1Left"},
      {"unused number still checked", [](EnvelopeFields& f) { f.Postcode1 = "", f.Postcode1Gap = "wide"; },
       format + " Postcode1Gap"},
      {"sender position of blanks", [](EnvelopeFields& f) { f.Postcode2Left = "  "; }, format + " Postcode2Left"},
      {"zero length", [](EnvelopeFields& f) { f.EnvelopeLength = "0"; }, format + " EnvelopeLength"},
      {"negative length", [](EnvelopeFields& f) { f.EnvelopeLength = "-220"; }, format + " EnvelopeLength"},
      {"length beyond the sheet field", [](EnvelopeFields& f) { f.EnvelopeLength = "3276.8"; },
       format + " EnvelopeLength"},
      {"width beyond the sheet field", [](EnvelopeFields& f) { f.EnvelopeWidth = "3266.8"; },
       format + " EnvelopeWidth"},
      {"width too small", [](EnvelopeFields& f) { f.EnvelopeWidth = "-10"; }, format + " EnvelopeWidth"},
      {"huge length", [](EnvelopeFields& f) { f.EnvelopeLength = "1e300"; }, format + " EnvelopeLength"},
      {"height beyond drawing", [](EnvelopeFields& f) { f.Postcode1Height = "650"; }, format + " Postcode1Height"},
      {"negative height beyond drawing", [](EnvelopeFields& f) { f.Postcode1Height = "-300.01"; },
       format + " Postcode1Height"},
      {"text beyond any envelope", [](EnvelopeFields& f) { f.Addr2 = std::string(4097, 'a'); }, format + " Addr2"},
  };
  // The bounds the cases show: the envelope size must be positive and at most 32767 tenths after
  // the +10 on the width. Postcode1Height accepts -300 but not -300.01 or 650. Texts may be 4096
  // bytes long but not 4097. Numbers are checked even when nothing uses them, and a number of
  // blanks alone is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvelopeFields f = StandardEnvelope();
    c.change(f);
    EXPECT_EQ(RefusalOf(f), c.expected);
  }
  // A recipient address made only of blanks is not refused as empty.
  EnvelopeFields spaces = StandardEnvelope();
  spaces.Addr1 = "   ";
  EXPECT_EQ(RefusalOf(spaces), "(printed)");
  // The boundary values that still print: a height of -300 and a 4096-byte address.
  EnvelopeFields largest = StandardEnvelope();
  largest.Postcode1Height = "-300";
  largest.Addr1 = std::string(4096, 'a');
  EXPECT_EQ(RefusalOf(largest), "(printed)");
}

// The word after the name is the one chosen; none leaves the name alone.
TEST(EnvelopeLayout, TheWordAfterTheNameIsTheOneChosen) {
  EnvelopeFields f = StandardEnvelope();
  f.Name1 = ToTexts("张三");
  for (const std::string_view word : kNameWords) {
    SCOPED_TRACE(std::string(word));
    const auto page = std::get<EnvelopePage>(LayOutEnvelope(f, kWeb, NoticeLine::kPrinted, word));
    const std::string expected = "张三" + (word.empty() ? std::string() : "　　" + std::string(word));
    std::size_t names = 0;
    for (const PageStep& step : page.steps) {
      const auto* item = std::get_if<TextItem>(&step);
      if (!item || item->field != "Name1") continue;
      EXPECT_EQ(FromTexts(item->text), expected);
      ++names;
    }
    // The name and its word come as a single text step, drawn exactly once.
    EXPECT_EQ(names, 1u);
  }
  // A word outside kNameWords is not accepted by IsNameWord.
  EXPECT_FALSE(IsNameWord("敬启者"));
}

}  // namespace
}  // namespace quillora
