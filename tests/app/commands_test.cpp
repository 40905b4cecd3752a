/*
 * Tests the window's commands against a recording printer. The print button goes through the print
 * menu item and prints the same page that PrintCommand produces when called directly. A printer
 * failure is shown in a single error box, and the next print still works. The auto-margin button
 * fills ten layout fields from the envelope's length and width, or, when either is missing or
 * malformed, shows a prompt and changes no field.
 */
#include <QSignalSpy>

#include "app/window_test.h"
#include "core/printing/print_command.h"
#include "platform/application/failure_texts.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"

namespace quillora::test {
namespace {

TEST_F(WindowTest, PrintButtonPrintsTheFieldsThroughTheMenuItem) {
  std::vector<RecordingPrinter::Text> expected;
  {
    // Recorded in a scope of its own, which ends before the window's printer is set up.
    RecordingPrinterScope direct;
    PrintCommand(StandardEnvelope(), [](const Texts&) {});
    expected = direct->jobs.at(0).pages.at(0);
  }
  RecordingPrinterScope printer;
  TForm1* form = ShowForm();
  WriteFields(*form, StandardEnvelope());
  // Counting the menu item's triggers shows the button prints through it.
  QSignalSpy menuItem(form->N1, &QAction::triggered);
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_EQ(menuItem.count(), 1);
  EXPECT_TRUE(messages.boxes.empty());
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_TRUE(printer->jobs[0].ended);
  ASSERT_EQ(printer->jobs[0].pages.size(), 1u);
  EXPECT_EQ(printer->jobs[0].pages[0], expected);
  // The first text is pinned to known values, so a fault shared by both print paths still fails
  // the test.
  EXPECT_EQ(expected.at(0), (RecordingPrinter::Text{230, 193, -118, "1"}));
}

TEST_F(WindowTest, PrinterFailureIsShownAndTheNextPrintWorks) {
  RecordingPrinterScope printer;
  // With the count at zero, the first job fails, as the aborted job and the single error box show.
  printer->failTextOutAfter = 0;
  TForm1* form = ShowForm();
  WriteFields(*form, StandardEnvelope());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
  // The caption is the application's title, derived from the executable's path.
  EXPECT_EQ(messages.boxes[0].caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
  EXPECT_EQ(messages.boxes[0].text, "Printer went away.");
  EXPECT_TRUE(printer->jobs.at(0).aborted);

  // A second print adds no box and ends normally, so the failure is not carried over to the next
  // job.
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_EQ(messages.boxes.size(), 1u);
  ASSERT_EQ(printer->jobs.size(), 2u);
  EXPECT_TRUE(printer->jobs[1].ended);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowTest, AutoMarginsFillTheTenFieldsOrRefuseAndChangeNothing) {
  TForm1* form = ShowForm();
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  form->EdName1->setText(Utf8("张三"));
  form->EdEnvelopeLength->setText("220");
  form->EdEnvelopeWidth->setText("110");
  QTest::mouseClick(form->BtnAutoLeft, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  const std::vector<QString> ten = {form->EdPostcode1Left->text(), form->EdPostcode1Up->text(),
                                    form->EdPostcode1Gap->text(),  form->EdPostcode1Height->text(),
                                    form->EdAddr1Left->text(),     form->EdAddr1Up->text(),
                                    form->EdAddr2Left->text(),     form->EdAddr2Up->text(),
                                    form->EdPostcode2Left->text(), form->EdPostcode2Up->text()};
  // For a 220 by 110 envelope the values run from the first postcode at 14,12 to the second
  // postcode at 195,101; the size fields and the name stay as typed.
  EXPECT_EQ(ten, (std::vector<QString>{"14", "12", "10", "5", "14", "30", "110", "80", "195", "101"}));
  EXPECT_EQ(form->EdEnvelopeLength->text(), "220");
  EXPECT_EQ(form->EdName1->text(), Utf8("张三"));

  const struct {
    const char* length;
    const char* width;
    const char* prompt;
  } refusals[] = {
      {"220", "", "请先设置信封长宽。"},
      {"220mm", "110", "信封长宽有误。"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.prompt);
    messages.boxes.clear();
    form->EdEnvelopeLength->setText(r.length);
    form->EdEnvelopeWidth->setText(r.width);
    // A field that is not a number is included in `before`, so a refusal must leave it exactly as
    // typed.
    form->EdAddr2Up->setText(Utf8("typed"));
    const EnvelopeFields before = ReadFields(*form);
    QTest::mouseClick(form->BtnAutoLeft, Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.boxes[0].caption, Utf8("提示信息"));
    EXPECT_EQ(messages.boxes[0].text, Utf8(r.prompt));
    // A refused run changes none of the fields.
    EXPECT_EQ(ReadFields(*form), before);
  }
}

}  // namespace
}  // namespace quillora::test
