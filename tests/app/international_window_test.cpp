// The window's envelopes abroad: the choice and the countries it asks for,
// printed to a PDF file and compared with quillora-print's.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>

#include "app/queue_window_test.h"
#include "core/settings/settings.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/run_command.h"

namespace quillora::test {
namespace {

// There are 72 points and 25.4 mm to an inch, so PDF positions can be compared in millimetres to
// within 0.05 mm.
constexpr double kMmPerPoint = 25.4 / 72;

class InternationalWindowTest : public QueueWindowTest {};

// Types the countries into the dialog the next event opens, and accepts it.
void AnswerCountries(const QString& recipient, const QString& sender) {
  // A zero-delay timer fires once events are processed again, which happens inside the modal loop
  // of the dialog that the next action opens, so it must be armed before that action.
  QTimer::singleShot(0, [=] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(window);
      // Only the visible CountryDialog is filled; every other top-level widget is skipped.
      if (!dialog || dialog->objectName() != "CountryDialog" || !dialog->isVisible()) continue;
      dialog->findChild<QLineEdit*>("EdCountry1")->setText(recipient);
      dialog->findChild<QLineEdit*>("EdCountry2")->setText(sender);
      dialog->accept();
    }
  });
}

TEST_F(InternationalWindowTest, WindowAndCommandLinePrintTheSameEnvelopeAbroad) {
  EnvelopeFields fields = StandardEnvelope();
  fields.Name1 = "Mr Taro Yamada";
  fields.Addr1 = "1-1 Chiyoda, Chiyoda-ku, Tokyo";
  fields.Postcode1 = "100-0001";
  fields.Name2 = ToTexts("张三 Zhang San");
  fields.Addr2 = "1 Zhongguancun Street, Beijing";
  const std::filesystem::path settings = cups.Folder() / "QLR0.ini";
  SaveSettings(settings.string(), fields, 269, 175);

  const std::filesystem::path fromWindow = cups.Folder() / "window.pdf";
  // The window prints to window.pdf, so its output can be read back as text.
  SetPrinterFactory([fromWindow] { return std::make_unique<QtPrinter>(QtPrinterOptions{{}, fromWindow}); });
  ObservedForm* form = ShowForm();
  // The qualified call runs TForm1's own LoadSettings, not any override in ObservedForm.
  form->TForm1::LoadSettings(settings.string());
  AnswerCountries("Japan", "");
  // Accepting the dialog with a country set checks I1, the envelope abroad.
  form->K1->trigger();
  // Giving the countries chooses the envelope abroad.
  EXPECT_TRUE(form->I1->isChecked());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());

  const std::filesystem::path fromTool = cups.Folder() / "tool.pdf";
  // The command-line tool prints the same settings file with the same country into its own PDF.
  const CommandResult tool = RunCommand(
      {QUILLORA_PRINT_EXE, "--international", "--country", "Japan", "--pdf", fromTool.string(), settings.string()},
      true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;

  const std::vector<PdfPage> window = ReadPdfText(fromWindow), printed = ReadPdfText(fromTool);
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(printed.size(), 1u);
  // The word counts must match before the words are compared one by one, by text and by position.
  ASSERT_EQ(window[0].words.size(), printed[0].words.size());
  bool country = false;
  for (std::size_t i = 0; i < window[0].words.size(); ++i) {
    const PdfWord& a = window[0].words[i];
    const PdfWord& b = printed[0].words[i];
    SCOPED_TRACE(a.text);
    EXPECT_EQ(a.text, b.text);
    EXPECT_NEAR(a.xMin * kMmPerPoint, b.xMin * kMmPerPoint, 0.05);
    EXPECT_NEAR(a.yMin * kMmPerPoint, b.yMin * kMmPerPoint, 0.05);
    // The country prints as JAPAN although Japan was typed.
    country = country || a.text == "JAPAN";
  }
  EXPECT_TRUE(country);

  // Unchecked, the same fields print at home again, with the postcode boxes' digits.
  form->I1->setChecked(false);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  std::string text;
  // The second print writes to the same window.pdf, so this reads the new page.
  const auto pages = ReadPdfText(fromWindow);
  for (const PdfWord& w : pages.at(0).words) text += w.text + " ";
  EXPECT_EQ(text.find("JAPAN"), std::string::npos) << text;
}

TEST_F(InternationalWindowTest, WithoutACountryPrintSaysWhy) {
  ObservedForm* form = ShowForm();
  // This PDF path cannot be created; the box checked below only has to name the missing country
  // (国家).
  SetPrinterFactory([] { return std::make_unique<QtPrinter>(QtPrinterOptions{{}, "/dev/null/never.pdf"}); });
  WriteFields(*form, StandardEnvelope());
  form->I1->setChecked(true);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(messages.boxes[0].text.contains(Utf8("国家"))) << messages.boxes[0].text.toStdString();
}

}  // namespace
}  // namespace quillora::test
