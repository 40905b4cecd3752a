// The window's vertical positions: seen and edited in their dialog while the
// envelope is written top to bottom, kept in the settings file, and used by
// the preview as quillora-print uses them.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/preview/preview_dock.h"
#include "app/preview/preview_view.h"
#include "app/unit1.h"
#include "app/vertical/vertical_dialog.h"
#include "app/window_test.h"
#include "core/settings/settings.h"
#include "core/settings/vertical_sections.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

QLineEdit* Edit(VerticalDialog& dialog, const char* key) { return dialog.findChild<QLineEdit*>(QString("Ed") + key); }

// Runs act on the dialog the next event opens; act closes it or not.
void OnDialog(const std::function<void(VerticalDialog&)>& act) {
  QTimer::singleShot(0, [act] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<VerticalDialog*>(window);
      if (!dialog || !dialog->isVisible()) continue;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    }
  });
}

class VerticalWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    cups.AddQueue("envelopes");
    cups.SetDefault("envelopes");
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, StandardEnvelope(), 269, 175);
  }

  // The window on the envelope of the settings file, which its start had
  // chosen otherwise.
  ObservedForm* ShowVerticalForm() {
    ObservedForm* form = ShowForm();
    IniFileName = settings;
    WriteFields(*form, StandardEnvelope());
    return form;
  }

  // What quillora-print draws of the settings file written top to bottom.
  QImage Printed(int dpi) const {
    const std::string png = (cups.Folder() / "vertical.png").string();
    const CommandResult tool = RunCommand(
        {QUILLORA_PRINT_EXE, "--vertical", "--png", png, "--outline", "--dpi", std::to_string(dpi), settings}, true);
    EXPECT_EQ(tool.exitCode, 0) << tool.output;
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
  }

  PrivateCups cups;
  std::string settings;
};

// The dialog shows the automatic positions for the envelope's size; those
// typed are kept in the size's own section, and the preview moves its
// blocks there, pixel for pixel as quillora-print draws them.
TEST_F(VerticalWindowTest, PositionsAreKeptAndThePreviewTakesThem) {
  ObservedForm* form = ShowVerticalForm();
  EXPECT_FALSE(form->U1->isEnabled());
  form->T1->setChecked(true);
  EXPECT_TRUE(form->U1->isEnabled());
  EXPECT_EQ(form->U1->text(), Utf8("竖写位置(&P)…"));
  form->Preview1->Refresh();
  const PreviewView& view = *form->Preview1->View();
  const QImage automatic = view.Image();
  ASSERT_EQ(automatic, Printed(view.Dpi()));

  const std::string before = ReadFile(settings);
  OnDialog([&](VerticalDialog& dialog) {
    EXPECT_EQ(Edit(dialog, "NameLeft")->text(), "51");
    EXPECT_EQ(Edit(dialog, "RecipientUp")->text(), "35");
    EXPECT_EQ(Edit(dialog, "SenderPostcodeUp")->text(), "205");
    Edit(dialog, "NameLeft")->setText("30");
    Edit(dialog, "NameUp")->setText("52.5");
    Edit(dialog, "RecipientLeft")->setText("85");
    Edit(dialog, "SenderLeft")->setText("60");
    Edit(dialog, "SenderUp")->setText("150");
    Shoot(dialog, "vertical-positions");
    dialog.Buttons->button(QDialogButtonBox::Ok)->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  form->U1->trigger();
  const std::string after = ReadFile(settings);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_NE(after.find("[Vertical 220x110]\n"), std::string::npos) << after;
  EXPECT_NE(after.find("NameUp=52.5\n"), std::string::npos) << after;

  QTRY_VERIFY_WITH_TIMEOUT(!form->Preview1->Pending(), 2000);
  const QImage moved = view.Image();
  EXPECT_NE(moved, automatic);
  EXPECT_EQ(moved, Printed(view.Dpi()));
  Shoot(*form->Preview1, "vertical-preview");

  // Print puts the words where quillora-print puts them.
  const std::filesystem::path fromWindow = cups.Folder() / "window.pdf", fromTool = cups.Folder() / "tool.pdf";
  SetPrinterFactory([fromWindow] { return std::make_unique<QtPrinter>(QtPrinterOptions{{}, fromWindow}); });
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  SetPrinterFactory(nullptr);
  EXPECT_TRUE(messages.boxes.empty());
  const CommandResult tool = RunCommand({QUILLORA_PRINT_EXE, "--vertical", "--pdf", fromTool.string(), settings}, true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const std::vector<PdfPage> window = ReadPdfText(fromWindow), printed = ReadPdfText(fromTool);
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(printed.size(), 1u);
  ASSERT_EQ(window[0].words.size(), printed[0].words.size());
  for (std::size_t i = 0; i < window[0].words.size(); ++i) {
    SCOPED_TRACE(window[0].words[i].text);
    EXPECT_EQ(window[0].words[i].text, printed[0].words[i].text);
    EXPECT_NEAR(window[0].words[i].xMin, printed[0].words[i].xMin, 0.1);
    EXPECT_NEAR(window[0].words[i].yMin, printed[0].words[i].yMin, 0.1);
  }

  // Opened again, the kept positions; the button gives the automatic ones,
  // and Cancel keeps nothing.
  OnDialog([&](VerticalDialog& dialog) {
    EXPECT_EQ(Edit(dialog, "NameLeft")->text(), "30");
    dialog.BtnAutomatic->click();
    EXPECT_EQ(Edit(dialog, "NameLeft")->text(), "51");
    dialog.reject();
  });
  form->U1->trigger();
  EXPECT_EQ(ReadFile(settings), after);
}

// A value typed that is no number, or that lies off the envelope, is said
// in the dialog, which stays open, and nothing is kept; a bad value kept in
// the file is said by the preview and Print alike, and nothing prints.
TEST_F(VerticalWindowTest, BadPositionsAreRefused) {
  ObservedForm* form = ShowVerticalForm();
  form->T1->setChecked(true);
  const std::string before = ReadFile(settings);
  OnDialog([&](VerticalDialog& dialog) {
    Edit(dialog, "SenderUp")->setText("1,5");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.LabelReason->text().contains("1,5")) << dialog.LabelReason->text().toStdString();
    Edit(dialog, "SenderUp")->setText("150");
    Edit(dialog, "SenderLength")->setText("90");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // Named as the dialog labels it, and its edit given the focus.
    EXPECT_TRUE(
        dialog.LabelReason->text().startsWith(Edit(dialog, "SenderLength")->accessibleName() + Utf8("为 90 毫米")))
        << dialog.LabelReason->text().toStdString();
    EXPECT_EQ(Edit(dialog, "SenderLength")->accessibleName(), Utf8("发信人，列长"));
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, "SenderLength"));
    Shoot(dialog, "vertical-positions-refused");
  });
  form->U1->trigger();
  EXPECT_EQ(ReadFile(settings), before);

  std::ofstream(settings, std::ios::app) << "[Vertical 220x110]\nNameLeft=-2\n";
  form->Preview1->Refresh();
  const PreviewView& view = *form->Preview1->View();
  EXPECT_TRUE(view.Image().isNull());
  EXPECT_TRUE(view.Lines().join('\n').contains("NameLeft")) << view.Lines().join('\n').toStdString();
  const std::filesystem::path pdf = cups.Folder() / "never.pdf";
  SetPrinterFactory([pdf] { return std::make_unique<QtPrinter>(QtPrinterOptions{{}, pdf}); });
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  SetPrinterFactory(nullptr);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(messages.boxes[0].text.contains("NameLeft")) << messages.boxes[0].text.toStdString();
}

}  // namespace
}  // namespace quillora::test
