// The window's live preview: drawn as quillora-print draws its images,
// laid out once typing pauses, its warnings marked, and kept shown or hidden.
#include <QAbstractButton>
#include <QImage>

#include "app/preview/preview_dock.h"
#include "app/unit1.h"
#include "app/window_test.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

class PreviewTest : public WindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue("envelopes");
    cups.SetDefault("envelopes");
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, StandardEnvelope(), 269, 175);
    IniFileName = settings;
  }

  // The window with the envelope's fields, its preview laid out.
  ObservedForm* ShowEnvelope() {
    ObservedForm* form = ShowForm();
    WriteFields(*form, StandardEnvelope());
    form->Preview1->Refresh();
    return form;
  }

  PrivateCups cups;
  std::string settings;
};

// Colours the preview never draws on an envelope: its marks.
bool Marked(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 150 && c.green() < 60 && c.blue() < 60) return true;
    }
  }
  return false;
}

TEST_F(PreviewTest, ShowsThePixelsQuilloraPrintDraws) {
  ObservedForm* form = ShowEnvelope();
  ASSERT_TRUE(form->Preview1->isVisible());
  const PreviewView& view = *form->Preview1->View();
  // The standard margins put these where the post office prints its barcode.
  const QString zone = Utf8("落在邮政条码区内，该区应保持空白");
  EXPECT_EQ(view.Lines(), (QStringList{Utf8("1. 发信人姓名") + zone, Utf8("2. 提示行") + zone}));
  ASSERT_GE(view.Dpi(), 20);
  const std::string png = (cups.Folder() / "preview.png").string();
  const CommandResult tool =
      RunCommand({QUILLORA_PRINT_EXE, "--png", png, "--outline", "--dpi", std::to_string(view.Dpi()), settings}, true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const QImage printed = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(view.Image(), printed);

  // Without the post office's check, as quillora-print --no-postal-check:
  // no shading, and no mark, so also as it reached the screen.
  form->G1->setChecked(false);
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  EXPECT_TRUE(view.Lines().isEmpty()) << view.Lines().join('\n').toStdString();
  const CommandResult unchecked = RunCommand({QUILLORA_PRINT_EXE, "--png", png, "--outline", "--no-postal-check",
                                              "--dpi", std::to_string(view.Dpi()), settings},
                                             true);
  ASSERT_EQ(unchecked.exitCode, 0) << unchecked.output;
  const QImage plain = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(plain, printed);
  EXPECT_EQ(view.Image(), plain);
  const QImage shown = form->Preview1->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown.copy(view.ImageRect()), plain);

  // The notice line left out, as Print and quillora-print --no-notice leave it.
  form->D1->setChecked(false);
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  const CommandResult without = RunCommand({QUILLORA_PRINT_EXE, "--png", png, "--outline", "--no-notice",
                                            "--no-postal-check", "--dpi", std::to_string(view.Dpi()), settings},
                                           true);
  ASSERT_EQ(without.exitCode, 0) << without.output;
  const QImage left = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(left, plain);
  EXPECT_EQ(view.Image(), left);
}

TEST_F(PreviewTest, TypingALongAddressMarksItPastTheEdgeOnceTypingPauses) {
  ObservedForm* form = ShowEnvelope();
  // Without the post office's warnings of the standard margins.
  form->G1->setChecked(false);
  form->Preview1->Refresh();
  const PreviewView& view = *form->Preview1->View();
  form->EdAddr1->setFocus();
  form->EdAddr1->end(false);
  // Key by key, as an input method hands them over.
  for (const QChar c : QString::fromUtf8("中关村大厦二十三层二三零一室研发部收发室").repeated(2)) {
    QTest::sendKeyEvent(QTest::Click, form->EdAddr1, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  // Not yet: the keys only restarted the wait.
  EXPECT_TRUE(form->Preview1->Pending());
  EXPECT_TRUE(view.Lines().isEmpty());
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  ASSERT_EQ(view.Lines().size(), 1);
  EXPECT_TRUE(view.Lines()[0].startsWith(Utf8("1. 收信人地址超出信封右边缘"))) << view.Lines()[0].toStdString();
  // Framed on the envelope, not only listed.
  EXPECT_TRUE(Marked(form->Preview1->View()->grab().toImage().copy(view.ImageRect())));

  // Fields Print refuses: its prompt, and no envelope.
  form->EdAddr1->clear();
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  EXPECT_EQ(view.Lines(), QStringList{Utf8("收信人地址不能为空白！")});
  EXPECT_TRUE(view.Image().isNull());
}

// The margins marked are those of the medium the envelope would print on,
// asked of the printer as a print asks: the Ink Tank 410's custom size keeps
// 14.5 mm where the left column lies, its Japanese envelope #3 only 3 mm;
// the DeskJet 2130 keeps 14.5 mm there on every size.
TEST_F(PreviewTest, MarksTheMarginsOfTheMediumTheEnvelopeWouldPrintOn) {
  const struct {
    const char* queue;
    const char* model;
    QStringList lines;
  } printers[] = {
      {"inktank410", "drv:///hpcups.drv/hp-ink_tank_wireless_410_series.ppd", {}},
      {"deskjet2130",
       "drv:///hpcups.drv/hp-deskjet_2130_series.ppd",
       {Utf8("1. 收信人邮编：在打印机不能打印的左边距（14.5 毫米）内"),
        Utf8("2. 收信人地址：在打印机不能打印的左边距（14.5 毫米）内"),
        Utf8("3. 收信人姓名：在打印机不能打印的左边距（14.5 毫米）内"),
        Utf8("4. 提示行：在打印机不能打印的左边距（14.5 毫米）内")}},
  };
  for (const auto& p : printers) {
    SCOPED_TRACE(p.queue);
    cups.AddDriverQueue(p.queue, p.model);
    cups.SetDefault(p.queue);
    ObservedForm* form = ShowEnvelope();
    // Without the post office's warnings of the standard margins.
    form->G1->setChecked(false);
    form->Preview1->Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending() && !form->Preview1->Asking(), 20000);
    const PreviewView& view = *form->Preview1->View();
    EXPECT_EQ(view.Lines(), p.lines) << view.Lines().join('\n').toStdString();
    Shoot(*form->Preview1, (std::string("preview-") + p.queue).c_str());
    EXPECT_EQ(Marked(form->Preview1->View()->grab().toImage().copy(view.ImageRect())), !p.lines.isEmpty());
    form->close();
  }
}

// Hidden, the preview lays nothing out (nor asks the printer); shown again,
// it shows the fields as they are now, without waiting for a pause.
// The post office's zones are shaded under the texts and what lies in them
// is listed while the check is on; off, neither. The word after the name
// chosen is drawn.
TEST_F(PreviewTest, ThePostalCheckShadesTheZonesAndTheWordAfterTheNameIsDrawn) {
  ObservedForm* form = ShowEnvelope();
  const PreviewView& view = *form->Preview1->View();
  ASSERT_EQ(view.Lines().size(), 2);
  const QImage checked = view.Image();
  // The barcode zone's shade, left of the sender's name, above the bottom edge.
  const QPoint inBarcodeZone(static_cast<int>(70 / 25.4 * view.Dpi()), static_cast<int>(105 / 25.4 * view.Dpi()));
  EXPECT_NE(checked.pixelColor(inBarcodeZone), QColor(Qt::white));

  form->G1->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  EXPECT_TRUE(view.Lines().isEmpty()) << view.Lines().join('\n').toStdString();
  EXPECT_EQ(view.Image().pixelColor(inBarcodeZone), QColor(Qt::white));
  const QImage unchecked = view.Image();

  form->ChooseNameWord("先生收");
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  EXPECT_NE(view.Image(), unchecked);
  form->ChooseNameWord("收");
  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  EXPECT_EQ(view.Image(), unchecked);
}

TEST_F(PreviewTest, HiddenItWaitsAndShownItCatchesUp) {
  ObservedForm* form = ShowEnvelope();
  // Without the post office's warnings of the standard margins.
  form->G1->setChecked(false);
  form->Preview1->Refresh();
  const PreviewView& view = *form->Preview1->View();
  form->V1->trigger();
  ASSERT_FALSE(form->Preview1->isVisible());
  form->EdAddr1->clear();
  form->Preview1->Refresh();
  EXPECT_TRUE(view.Lines().isEmpty());
  form->V1->trigger();
  EXPECT_EQ(view.Lines(), QStringList{Utf8("收信人地址不能为空白！")});
}

TEST_F(PreviewTest, HiddenItStaysHiddenAfterARestart) {
  ObservedForm* form = ShowEnvelope();
  EXPECT_EQ(form->V1->text(), Utf8("预览(&V)"));
  EXPECT_TRUE(form->MainMenu1->actions().contains(form->V1));
  EXPECT_TRUE(form->V1->isCheckable());
  EXPECT_TRUE(form->V1->isChecked());
  // Closed by the program's or the session's end, before or after the
  // window, it stays shown.
  form->Preview1->close();
  form->hide();
  EXPECT_TRUE(form->V1->isChecked());
  form->show();
  form->Preview1->show();
  // Closed by its title bar.
  auto* closeButton = form->Preview1->findChild<QAbstractButton*>("qt_dockwidget_closebutton");
  ASSERT_NE(closeButton, nullptr);
  closeButton->click();
  EXPECT_FALSE(form->V1->isChecked());
  EXPECT_FALSE(form->Preview1->isVisible());
  form->TForm1::SaveSettings(settings);
  EXPECT_FALSE(ReadSettings(settings)->previewShown);

  ObservedForm* again = MakeForm();
  again->TForm1::LoadSettings(settings);
  again->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
  EXPECT_FALSE(again->V1->isChecked());
  EXPECT_FALSE(again->Preview1->isVisible());
  again->V1->trigger();
  EXPECT_TRUE(again->Preview1->isVisible());
  again->TForm1::SaveSettings(settings);
  EXPECT_TRUE(ReadSettings(settings)->previewShown);
}

}  // namespace
}  // namespace quillora::test
