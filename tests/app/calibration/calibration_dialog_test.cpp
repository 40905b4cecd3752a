// Calibrating the printer in use from the window: the values the dialog
// stores are those quillora-print stores and reads, a refused value stores
// nothing, and the test page goes to the window's printer.
#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "app/calibration/calibration_dialog.h"
#include "app/preview/preview_dock.h"
#include "app/unit1.h"
#include "app/window_test.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/ipp_everywhere_printer.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

class CalibrationDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    for (const char* queue : {"envelopes", "feeder"}) cups.AddQueue(queue);
    // A printer with feeds and types of its own.
    cups.AddDriverQueue("lab[2]", "drv:///brlaser.drv/br7080d.ppd");
    cups.SetDefault("envelopes");
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, StandardEnvelope(), 269, 175);
  }
  void TearDown() override {
    WindowTest::TearDown();
    SetPrinterFactory(nullptr);
  }

  // A shown window on the settings file that prints as the program's does.
  ObservedForm* ShowPrintingForm(const std::string& printer) {
    ObservedForm* form = ShowForm();
    IniFileName = settings;
    WriteFields(*form, StandardEnvelope());
    form->ChoosePrinter(printer);
    SetPrinterFactory([form] { return form->NewPrinter(); });
    return form;
  }

  // Opens the dialog from the menu and lets `act` work it.
  static void Calibrate(TForm1& form, const std::function<void(CalibrationDialog&)>& act) {
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<CalibrationDialog*>(QApplication::activeModalWidget());
      if (!dialog) return ADD_FAILURE() << "no calibration dialog";
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    form.C1->trigger();
  }

  // Once the printer's feeds and types are in the dialog.
  static void WaitForLists(CalibrationDialog& dialog) {
    QTRY_VERIFY_WITH_TIMEOUT(dialog.LabelMedia->isHidden(), 10000);
  }

  // Chooses the item that stores keyword.
  static void Choose(QComboBox* box, const QString& keyword) {
    const int at = box->findData(keyword);
    ASSERT_GE(at, 0) << keyword.toStdString();
    box->setCurrentIndex(at);
  }

  static void Type(CalibrationDialog& dialog, const QString& right, const QString& down, int turn, const QString& feed,
                   const QString& type) {
    dialog.EdShiftRight->setText(right);
    dialog.EdShiftDown->setText(down);
    dialog.BoxTurn->setCurrentIndex(turn);
    WaitForLists(dialog);
    Choose(dialog.BoxMediaSource, feed);
    Choose(dialog.BoxMediaType, type);
  }

  // What a box offers: each item's text and the keyword it stores.
  static std::vector<std::pair<std::string, std::string>> Offered(const QComboBox* box) {
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < box->count(); ++i) {
      items.emplace_back(box->itemText(i).toStdString(), box->itemData(i).toString().toStdString());
    }
    return items;
  }

  static void PressOk(CalibrationDialog& dialog) {
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }

  PrivateCups cups;
  std::string settings;
};

TEST_F(CalibrationDialogTest, StoresWhatQuilloraPrintStoresForThePrinterInUse) {
  const std::string before = ReadFile(settings);
  const std::string byTool = (cups.Folder() / "tool.ini").string();
  WriteFile(byTool, before);
  const CommandResult tool =
      RunCommand({QUILLORA_PRINT_EXE, "--calibrate", "--shift-right", "2.5", "--shift-down", "-1.25", "--turn", "180",
                  "--media-source", "by-pass-tray", "--media-type", "envelope", "-P", "lab[2]", byTool},
                 true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;

  ObservedForm* form = ShowPrintingForm("lab[2]");
  form->Preview1->Refresh();
  const QImage uncalibrated = form->Preview1->View()->Image();
  Calibrate(*form, [](CalibrationDialog& dialog) {
    EXPECT_EQ(dialog.LabelPrinter->text(), Utf8("打印机：lab[2]"));
    EXPECT_EQ(dialog.EdShiftRight->text(), "0");
    EXPECT_EQ(dialog.BoxTurn->currentIndex(), 0);
    Type(dialog, "2.5", " -1.25 ", 1, "by-pass-tray", "envelope");
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  // Byte for byte as the command line wrote it, in the escaped section.
  EXPECT_EQ(ReadFile(settings), ReadFile(byTool));
  EXPECT_NE(ReadFile(settings).find("[Printer lab[2%5D]"), std::string::npos);
  EXPECT_EQ(ReadCalibration(settings, "lab[2]"), (PrinterCalibration{2.5, -1.25, true, "by-pass-tray", "envelope"}));
  EXPECT_EQ(ReadCalibration(settings, "envelopes"), PrinterCalibration{});

  // The preview is laid out again by itself, with the stored turn and shift.
  QTRY_VERIFY_WITH_TIMEOUT(form->Preview1->View()->Image() != uncalibrated, 3000);

  // It opens on what is stored, and a cleared feed is stored empty.
  Calibrate(*form, [](CalibrationDialog& dialog) {
    EXPECT_EQ(dialog.EdShiftRight->text(), "2.5");
    EXPECT_EQ(dialog.EdShiftDown->text(), "-1.25");
    EXPECT_EQ(dialog.BoxTurn->currentIndex(), 1);
    WaitForLists(dialog);
    EXPECT_EQ(dialog.BoxMediaSource->currentData().toString(), "by-pass-tray");
    EXPECT_EQ(dialog.BoxMediaType->currentData().toString(), "envelope");
    dialog.BoxMediaSource->setCurrentIndex(0);
    PressOk(dialog);
  });
  EXPECT_EQ(ReadCalibration(settings, "lab[2]"), (PrinterCalibration{2.5, -1.25, true, "", "envelope"}));
}

TEST_F(CalibrationDialogTest, TheFeedsAndTypesOfferedAreThePrintersOwn) {
  // CUPS's generic description, which names its feeds in Chinese too.
  cups.AddDriverQueue("generic", "drv:///sample.drv/generic.ppd");
  ObservedForm* form = ShowPrintingForm("generic");
  WriteCalibration(settings, "generic", {0, 0, false, "gone", ""});
  const PrinterMediaValues offered = ListMediaValues("generic");
  Calibrate(*form, [&](CalibrationDialog& dialog) {
    WaitForLists(dialog);
    // "Automatic" stores nothing; a stored feed the printer lacks stays, marked.
    std::vector<std::pair<std::string, std::string>> feeds = {{"自动", ""}};
    for (const MediaValue& value : offered.sources) feeds.emplace_back(value.shown, value.keyword);
    feeds.emplace_back("gone（打印机没有此名称）", "gone");
    EXPECT_EQ(Offered(dialog.BoxMediaSource), feeds);
    EXPECT_EQ(dialog.BoxMediaSource->currentData().toString(), "gone");
    EXPECT_EQ(Offered(dialog.BoxMediaType), (std::vector<std::pair<std::string, std::string>>{{"自动", ""}}));
    // The description's own words for its keywords, in one language or the other.
    const auto manual = std::find_if(feeds.begin(), feeds.end(), [](const auto& f) { return f.second == "manual"; });
    ASSERT_NE(manual, feeds.end());
    EXPECT_TRUE(manual->first == "Manual Feed" || manual->first == "手动喂纸") << manual->first;
    // The picture follows the turn chosen.
    const QString upright = dialog.LabelInsertion->accessibleName();
    dialog.BoxTurn->setCurrentIndex(1);
    EXPECT_NE(dialog.LabelInsertion->accessibleName(), upright);
    EXPECT_TRUE(upright.contains(Utf8("贴邮票的一边"))) << upright.toStdString();
    Choose(dialog.BoxMediaSource, "manual");
    PressOk(dialog);
  });
  EXPECT_EQ(ReadCalibration(settings, "generic"), (PrinterCalibration{0, 0, true, "manual", ""}));

  // quillora-print refuses a feed the printer lacks, naming those it has, in
  // the description's Chinese.
  const CommandResult refused = RunCommand({"env", "LC_ALL=zh_CN.UTF-8", QUILLORA_PRINT_EXE, "--calibrate",
                                            "--media-source", "bar", "-P", "generic", settings},
                                           true);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.output.find("没有进纸“bar”"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("manual (手动喂纸)"), std::string::npos) << refused.output;
}

// A driverless queue's printer says how its by-pass tray takes media, long
// edge first: the picture draws that feed so, and the others as most take
// envelopes.
TEST_F(CalibrationDialogTest, ThePictureFollowsWhatThePrinterSaysOfItsFeed) {
  IppEverywherePrinter printer(cups.Folder() / "feeds", {"iso_a4_210x297mm", "iso_dl_110x220mm"},
                               IppEverywherePrinter::CustomSizes::taken, {"auto", "by-pass-tray", "manual"}, {},
                               {{"by-pass-tray", "iso_dl_110x220mm", "long-edge-first", 4}});
  cups.AddEverywhereQueue("feeds", printer.Uri());
  ObservedForm* form = ShowPrintingForm("feeds");
  Calibrate(*form, [&](CalibrationDialog& dialog) {
    WaitForLists(dialog);
    Choose(dialog.BoxMediaSource, "manual");
    const QString manual = dialog.LabelInsertion->accessibleName();
    Choose(dialog.BoxMediaSource, "by-pass-tray");
    const QString bypass = dialog.LabelInsertion->accessibleName();
    Shoot(dialog, "calibration-long-edge-feed");
    EXPECT_TRUE(bypass.contains(Utf8("底边先送入"))) << bypass.toStdString();
    EXPECT_TRUE(manual.contains(Utf8("贴邮票的一边"))) << manual.toStdString();
  });
}

TEST_F(CalibrationDialogTest, ARefusedValueStoresNothingAndSaysWhy) {
  struct Case {
    const char* right;
    const char* down;
    const char* reason;
  };
  const Case cases[] = {
      {"1,5", "0", "向右偏移须为毫米数"},
      {"0", "abc", "向下偏移须为毫米数"},
      {"inf", "0", "向右偏移须为毫米数"},
      {"0", "3300.5", "向下偏移须为毫米数"},
      // Within the range but past the sheet for this envelope's texts.
      {"250", "0", "移出纸张"},
      {"0", "-40", "移出纸张"},
  };
  ObservedForm* form = ShowPrintingForm("");
  WriteCalibration(settings, "envelopes", {1, 2, false, "manual", ""});
  const std::string before = ReadFile(settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.right) + " " + c.down);
    Calibrate(*form, [&](CalibrationDialog& dialog) {
      EXPECT_EQ(dialog.LabelPrinter->text(), Utf8("打印机：envelopes"));
      // The stored feed, which this printer lacks, stays chosen.
      Type(dialog, c.right, c.down, 1, "manual", "");
      PressOk(dialog);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(dialog.LabelReason->text().contains(Utf8(c.reason))) << dialog.LabelReason->text().toStdString();
      EXPECT_TRUE(dialog.LabelReason->text().endsWith(Utf8("校准未保存。")));
      EXPECT_TRUE(dialog.LabelReason->isVisible());  // not only set, shown
    });
    EXPECT_EQ(ReadFile(settings), before);
  }
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CalibrationDialogTest, AnUnreadableStoredCalibrationIsSaidAndReplaced) {
  WriteFile(settings, ReadFile(settings) + "[Printer envelopes]\nShiftRight=1,5\n");
  ObservedForm* form = ShowPrintingForm("");
  Calibrate(*form, [](CalibrationDialog& dialog) {
    EXPECT_EQ(dialog.EdShiftRight->text(), "0");
    EXPECT_TRUE(dialog.LabelReason->text().startsWith(Utf8("已存的校准无法读取")))
        << dialog.LabelReason->text().toStdString();
    Type(dialog, "0.5", "", 0, "", "");
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_EQ(ReadCalibration(settings, "envelopes"), (PrinterCalibration{0.5, 0, false}));
}

TEST_F(CalibrationDialogTest, TheTestPageGoesToTheWindowsPrinterCalibrated) {
  ObservedForm* form = ShowPrintingForm("feeder");
  WriteCalibration(settings, "feeder", {2, 0, false});
  Calibrate(*form, [](CalibrationDialog& dialog) {
    QTest::mouseClick(dialog.BtnTestPage, Qt::LeftButton);
    EXPECT_EQ(dialog.LabelTestPage->text(), Utf8("测试页已送往 feeder，结果见窗口的状态栏。"));
  });
  EXPECT_TRUE(messages.boxes.empty());
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "feeder");

  // The same page as quillora-print's test page on that printer, in the
  // window's language.
  const CommandResult tool =
      RunCommand({"env", "LC_ALL=zh_CN.UTF-8", QUILLORA_PRINT_EXE, "--test-page", "-P", "feeder", settings}, true);
  ASSERT_EQ(tool.exitCode, 0) << tool.output;
  const auto both = cups.WaitForCompletedJobs(2);
  ASSERT_EQ(both.size(), 2u);
  const auto window = ReadPdfText(cups.SpooledDocument(both[0].id));
  const auto printed = ReadPdfText(cups.SpooledDocument(both[1].id));
  ASSERT_EQ(window.size(), 1u);
  ASSERT_EQ(printed.size(), 1u);
  ASSERT_EQ(window[0].words.size(), printed[0].words.size());
  std::string text;
  for (std::size_t i = 0; i < window[0].words.size(); ++i) {
    const PdfWord& w = window[0].words[i];
    EXPECT_EQ(w.text, printed[0].words[i].text);
    EXPECT_NEAR(w.xMin, printed[0].words[i].xMin, 0.2);
    EXPECT_NEAR(w.yMin, printed[0].words[i].yMin, 0.2);
    text += w.text + " ";
  }
  EXPECT_NE(text.find("，y"), std::string::npos) << text;
  // None of the envelope's own texts.
  EXPECT_EQ(text.find(FromTexts(StandardEnvelope().Name1)), std::string::npos) << text;
}

TEST_F(CalibrationDialogTest, WithoutAPrinterNothingCanBeStoredOrPrinted) {
  cups.RemoveDefault();
  ObservedForm* form = ShowPrintingForm("");
  const std::string before = ReadFile(settings);
  Calibrate(*form, [](CalibrationDialog& dialog) {
    EXPECT_EQ(dialog.LabelPrinter->text(), Utf8("打印机：没有可用的打印机"));
    EXPECT_FALSE(dialog.BtnTestPage->isEnabled());
    EXPECT_FALSE(dialog.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  });
  EXPECT_EQ(ReadFile(settings), before);
}

}  // namespace
}  // namespace quillora::test
