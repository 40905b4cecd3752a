// The window's smaller parts: the status line when its parts do not fit,
// the preview's numbers and list when warnings crowd it, the sizes menu and
// the menu bar at the window's width.
#include <QFontMetrics>
#include <QToolButton>

#include "app/preview/preview_view.h"
#include "app/window_test.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "support/envelopes.h"

namespace quillora::test {
namespace {

TEST(StatusLineParts, EachPartKeepsItsBeginningWhenTheyDoNotFit) {
  StatusLine line;
  line.resize(500, 20);
  const QStringList parts = {
      Utf8("作业 envelopes-12 已完成"),
      Utf8("“北京市海淀区中关村大街1号”从 14 x 2 毫米处开始，落在打印机不能打印的上边距（4.2 毫米）内"),
      Utf8("纸张 iso_c5_162x229mm（161.93 x 228.95 毫米）：打印机没有 120 x 220 毫米的纸张，"
           "这是能容纳它的最小尺寸，信封印在其左上角；进纸 manual，默认介质类型")};
  line.SetParts(parts);
  const QString shown = line.text();
  EXPECT_LE(line.fontMetrics().horizontalAdvance(shown), line.contentsRect().width());
  // Each part begun: the job and the size are named on the line.
  EXPECT_TRUE(shown.startsWith(Utf8("作业 envelopes-12"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(Utf8("“北京市"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(Utf8("纸张 iso_c5"))) << shown.toStdString();
  EXPECT_EQ(line.toolTip(), parts.join('\n'));
  // Room enough: all of it, as it is.
  line.resize(4000, 20);
  line.SetParts(parts);
  EXPECT_EQ(line.text(), parts.join(Utf8("；")));
}

class WindowDetailsTest : public WindowTest {};

// Texts past every edge, on a printer that turns the envelope: twelve
// warnings close together.
TEST_F(WindowDetailsTest, CrowdedWarningsKeepTheirNumbersApartAndTheEnvelopeReadable) {
  EnvelopeFields fields = StandardEnvelope();
  const Texts longText = ToTexts("北京市海淀区中关村大街1号中关村大厦二十三层二三零一室研发部收发室北京市海淀区");
  fields.Addr1 = fields.Addr2 = longText;
  fields.Name1 = fields.Name2 = ToTexts("张三李四王五赵六张三李四王五赵六张三李四王五赵六张三李四王五赵六");
  fields.Addr2Up = "104";
  fields.Postcode2Up = "106";
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    PrinterCalibration calibration;
    calibration.turn = turned;
    EnvelopePreview preview = PreviewEnvelope(fields, calibration, [](const EnvelopePage&) { return std::nullopt; });
    ASSERT_GE(preview.marks.size(), 4u);
    // Twelve of them, on the same places.
    while (preview.marks.size() < 12) preview.marks.push_back(preview.marks[preview.marks.size() % 4]);
    PreviewView view;
    view.resize(440, 330);
    view.Show(preview, calibration);
    const std::vector<QRectF> labels = view.LabelRects();
    ASSERT_EQ(labels.size(), preview.marks.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].isNull(), !preview.marks[i].where) << i;
      if (labels[i].isNull()) continue;
      EXPECT_TRUE(QRectF(view.rect()).contains(labels[i])) << i;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " and " << j;
    }
    // The envelope keeps most of the height; the rest of the list is counted.
    EXPECT_GE(view.ImageRect().height(), 330 * 0.5);
    EXPECT_LT(view.ShownLines().size(), view.Lines().size());
    EXPECT_TRUE(view.ShownLines().back().startsWith(Utf8("另有 "))) << view.ShownLines().back().toStdString();
    EXPECT_EQ(view.toolTip(), view.Lines().join('\n'));
  }
}

TEST_F(WindowDetailsTest, EachStandardSizeFillsLengthWidthAndTheAutomaticPositions) {
  ObservedForm* form = MakeForm();
  WriteFields(*form, StandardEnvelope());
  const QList<QAction*> sizes = form->S1->actions();
  ASSERT_EQ(static_cast<std::size_t>(sizes.size()), StandardEnvelopeSizes().size());
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    SCOPED_TRACE(std::string(size.name));
    const auto choice = std::find_if(sizes.begin(), sizes.end(), [&](const QAction* action) {
      return action->text().startsWith(QString::fromUtf8(size.name.data(), size.name.size()) + Utf8("（"));
    });
    ASSERT_NE(choice, sizes.end());
    (*choice)->trigger();
    EnvelopeFields expected = StandardEnvelope();
    expected.EnvelopeLength = std::to_string(size.length);
    expected.EnvelopeWidth = std::to_string(size.width);
    AutoMarginsCommand(expected, [](const Texts&) { ADD_FAILURE() << "a prompt"; });
    EXPECT_EQ(ReadFields(*form), expected);
  }
  EXPECT_TRUE(messages.boxes.empty());
}

// Every command of the menu bar is in sight at the window's own width, none
// behind the bar's "»", and the two first keep their pictures and captions.
TEST_F(WindowDetailsTest, EveryMenuIsInSightAtTheWindowsWidth) {
  ObservedForm* form = ShowForm();
  ASSERT_EQ(form->width(), 620);
  QMenuBar& bar = *form->MainMenu1;
  ASSERT_GE(bar.actions().size(), 8);
  for (QAction* item : bar.actions()) {
    SCOPED_TRACE(item->text().toStdString());
    const QRect place = bar.actionGeometry(item);
    EXPECT_FALSE(place.isEmpty());
    EXPECT_TRUE(bar.rect().contains(place));
  }
  const QToolButton* more = bar.findChild<QToolButton*>("qt_menubar_ext_button");
  EXPECT_TRUE(!more || !more->isVisible());
  Shoot(*form, "menu-bar");
}

}  // namespace
}  // namespace quillora::test
