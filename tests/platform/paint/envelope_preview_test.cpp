#include <gtest/gtest.h>

#include <functional>

#include "core/printing/print_command.h"
#include "platform/application/catalog.h"
#include "platform/paint/envelope_preview.h"
#include "support/envelopes.h"

namespace quillora {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Fifty-two characters of 5 mm from 14 mm: far past a DL envelope's edge.
Texts LongAddress() {
  std::string address;
  for (int i = 0; i < 4; ++i) address += "北京市海淀区中关村大街一号";
  return ToTexts(address);
}

// What Print would say of the fields, when it would say anything.
QString PrintPrompt(const EnvelopeFields& fields) {
  QString said;
  PrintCommand(fields, [&](const Texts& prompt) { said = QString::fromStdString(FromTexts(prompt)); });
  return said;
}

TEST(EnvelopePreview, MarksWhatPrintsWrongAndSaysWhatPrintRefuses) {
  // The window's language, whatever the locale.
  const ChineseCatalog catalog;
  // Fed with 5 mm margins all round; landscape, the page is 220 x 120 mm.
  const MarginWatch margins({500, 500, 500, 500}, true, false, 220, 120);
  const struct {
    const char* name;
    std::function<void(EnvelopeFields&)> change;
    PrinterCalibration calibration;
    bool withMargins;
    const char* refusal;  // empty: laid out
    std::vector<const char*> marks;
  } cases[] = {
      {"a plain envelope", [](EnvelopeFields&) {}, {}, true, "", {}},
      {"an address past the right edge",
       [](EnvelopeFields& f) { f.Addr1 = LongAddress(); },
       {},
       false,
       "",
       {"收信人地址超出信封右边缘"}},
      {"a character the face lacks",
       [](EnvelopeFields& f) { f.Name1 = ToTexts("张ሀ"); },
       {},
       false,
       "",
       {"收信人姓名：打印字体中没有 U+1200 (ሀ)"}},
      {"a text in the unprintable margin",
       [](EnvelopeFields& f) { f.Addr1Left = "3"; },
       {},
       true,
       "",
       {"收信人地址：在打印机不能打印的左边距（5", "收信人姓名：在打印机不能打印的左边距（5"}},
      {"moved out of the margin by the calibration",
       [](EnvelopeFields& f) { f.Addr1Left = "3"; },
       {3, 0},
       true,
       "",
       {}},
      {"a turning printer", [](EnvelopeFields&) {}, {0, 0, true}, false, "", {"这台打印机的页面转180度打印"}},
      {"no recipient address", [](EnvelopeFields& f) { f.Addr1.clear(); }, {}, false, "?", {}},
      {"a length that is no number", [](EnvelopeFields& f) { f.EnvelopeLength = "22O"; }, {}, false, "?", {}},
      {"a calibration that moves a text off the sheet", [](EnvelopeFields&) {}, {-20, 0}, false, "信封格式有误", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvelopeFields fields = test::StandardEnvelope();
    c.change(fields);
    const EnvelopePreview preview = PreviewEnvelope(
        fields, c.calibration,
        [&](const EnvelopePage&) { return c.withMargins ? std::optional(margins) : std::nullopt; },
        NoticeLine::kPrinted, PostalCheck::kOff);
    // The very prompt Print shows.
    const QString refusal = std::string_view(c.refusal) == "?" ? PrintPrompt(fields) : Utf8(c.refusal);
    EXPECT_EQ(preview.refusal, refusal);
    EXPECT_EQ(preview.page.has_value(), refusal.isEmpty());
    ASSERT_EQ(preview.marks.size(), c.marks.size());
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
      EXPECT_TRUE(preview.marks[i].text.startsWith(Utf8(c.marks[i]))) << preview.marks[i].text.toStdString();
    }
  }
}

TEST(EnvelopePreview, AMarkFramesItsTextWhereTheCalibratedJobDrawsIt) {
  EnvelopeFields fields = test::StandardEnvelope();
  fields.Addr1 = LongAddress();
  for (const double shift : {0.0, 2.5}) {
    SCOPED_TRACE(shift);
    const EnvelopePreview preview =
        PreviewEnvelope(fields, {shift, -shift}, {}, NoticeLine::kPrinted, PostalCheck::kOff);
    ASSERT_EQ(preview.marks.size(), 1u);
    ASSERT_TRUE(preview.marks[0].where);
    const MmRect& cell = *preview.marks[0].where;
    // From the address's corner (14, 30 mm), moved, to past the envelope.
    EXPECT_NEAR(cell.left, 14 + shift, 0.05);
    EXPECT_NEAR(cell.top, 30 - shift, 0.05);
    EXPECT_GT(cell.left + cell.width, 220 + shift);
    EXPECT_NEAR(cell.height, 5 * 1.437, 0.3);
  }
}

// The standard margins put the sender's name and the notice line where the
// post office prints its barcode: each is named and framed.
TEST(EnvelopePreview, MarksTextsInThePostOfficesZones) {
  const ChineseCatalog catalog;
  const EnvelopePreview preview = PreviewEnvelope(test::StandardEnvelope(), {}, {});
  ASSERT_EQ(preview.marks.size(), 2u);
  EXPECT_EQ(preview.marks[0].text, Utf8("发信人姓名落在邮政条码区内，该区应保持空白"));
  EXPECT_EQ(preview.marks[1].text, Utf8("提示行落在邮政条码区内，该区应保持空白"));
  ASSERT_TRUE(preview.marks[0].where);
  EXPECT_GT(preview.marks[0].where->top + preview.marks[0].where->height, 90);
}

}  // namespace
}  // namespace quillora
