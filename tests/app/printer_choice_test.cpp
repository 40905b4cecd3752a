// The window's choice of printer: the destinations it lists, the choice kept
// in the settings file, and where Print goes with it.
#include <cups/cups.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/printer_dialog.h"
#include "app/queue_window_test.h"
#include "app/unit1.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "platform/scheduler/destinations.h"
#include "support/envelopes.h"
#include "support/private_cups.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

// Queues are added as ready, paused, rejecting, yet listed in name order. In each Destination the
// second field is isDefault, the third is true only for the paused queue and the fourth is false
// only for the rejecting one. An empty name asks FindDestination for the default, which is nullopt
// while the scheduler has no queues.
TEST(Destinations, EachWithItsStateAndTheDefaultMarked) {
  PrivateCups cups;
  EXPECT_TRUE(ListDestinations().empty());
  EXPECT_EQ(FindDestination(""), std::nullopt);
  for (const char* queue : {"ready", "paused", "rejecting"}) cups.AddQueue(queue);
  cups.Pause("paused");
  cups.SetAccepting("rejecting", false);
  cups.SetDefault("rejecting");
  EXPECT_EQ(ListDestinations(), (std::vector<Destination>{
                                    {"paused", false, true, true},
                                    {"ready", false, false, true},
                                    {"rejecting", true, false, false},
                                }));
  EXPECT_EQ(FindDestination(""), (Destination{"rejecting", true, false, false}));
  EXPECT_EQ(FindDestination("paused"), (Destination{"paused", false, true, true}));
  EXPECT_EQ(FindDestination("gone"), std::nullopt);

  // Moving the default also clears the mark on the old one: ready at index 1 gains it and
  // rejecting at index 2 loses it.
  cups.SetDefault("ready");
  EXPECT_EQ(ListDestinations().at(1), (Destination{"ready", true, false, true}));
  EXPECT_FALSE(ListDestinations().at(2).isDefault);
  EXPECT_EQ(FindDestination("")->name, "ready");
}

TEST(Destinations, AnUnreachableSchedulerIsAFailureNotAnEmptyList) {
  const TempFolder folder;
  // The socket path lies in an empty folder, so no scheduler answers there, and each lookup must
  // throw rather than report no printers.
  cupsSetServer(folder.Path("cups.sock").c_str());
  EXPECT_THROW(ListDestinations(), Exception);
  EXPECT_THROW(FindDestination(""), Exception);
  EXPECT_THROW(FindDestination("envelopes"), Exception);
  // A null server puts the client back on its default connection for the tests that follow.
  cupsSetServer(nullptr);
}

TEST(WindowPrinterSetting, KeptInASectionOfItsOwnLeavingConfigAsItWas) {
  const TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Reads back the stored window printer, giving "" both when the file can't be read and when no
  // choice was stored.
  const auto chosen = [&] { return ReadSettings(path).value_or(StoredSettings{}).windowPrinter; };
  const auto save = [&](const std::string& printer) {
    SaveSettings(path, StandardEnvelope(), 269, 175, {.printer = printer});
  };
  EXPECT_EQ(chosen(), "");
  // The plain save without a choice is the baseline that every later file text is compared
  // against.
  SaveSettings(path, StandardEnvelope(), 269, 175);
  const std::string before = ReadFile(path);

  // No choice made adds nothing.
  save("");
  EXPECT_EQ(ReadFile(path), before);

  save("envelopes");
  EXPECT_EQ(chosen(), "envelopes");
  // The choice is appended after the unchanged text as a section of its own, so the config keys
  // stay byte for byte as before.
  EXPECT_EQ(ReadFile(path), before + "[Window]\nPrinter=envelopes\n");

  // Given up again, it stays given up.
  save("");
  EXPECT_EQ(chosen(), "");
  // Once a choice has been stored, clearing it writes an empty key instead of dropping the
  // section, unlike the first empty save, which wrote nothing.
  EXPECT_EQ(ReadFile(path), before + "[Window]\nPrinter=\n");
  EXPECT_EQ(ReadSettings(path)->fields, StandardEnvelope());
}

class PrinterChoiceTest : public QueueWindowTest {
 protected:
  // Three queues for the dialog's rows: envelopes is the default and stopped is paused, so each
  // state shows in a row.
  void SetUp() override {
    for (const char* queue : {"envelopes", "other", "stopped"}) cups.AddQueue(queue);
    cups.SetDefault("envelopes");
    cups.Pause("stopped");
  }

  // Opens the printer dialog from the menu and lets `act` work it.
  static void ChooseInDialog(TForm1& form, const std::function<void(PrinterDialog&)>& act) {
    // Both timers are armed before the trigger, which returns only once the dialog closes; the
    // zero-delay one runs inside the dialog's loop, while it is the active modal widget.
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<PrinterDialog*>(QApplication::activeModalWidget());
      if (!dialog) return ADD_FAILURE() << "no printer dialog";
      // Listed off the window's thread, a moment after the dialog opens.
      EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->Answered(); }, 4000)) << "the printers were never listed";
      act(*dialog);
    });
    // After five seconds this closes any dialog the act left open, so the trigger returns and the
    // test fails instead of hanging.
    QTimer::singleShot(5000, &form, [] {
      if (QWidget* left = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "the dialog stayed open";
        left->close();
      }
    });
    form.R1->trigger();
  }
};

QString Status(const TForm1& form) { return form.StatusPrinter->text(); }

// The status once the printer watch's answer is in: off the window's thread,
// it may come after the short wait a user action gives it.
QString StatusWhenAnswered(const TForm1& form, const QString& expected) {
  // The wait's result is dropped because the caller's EXPECT_EQ compares the text actually shown,
  // so a timeout reports the status as it stands.
  static_cast<void>(QTest::qWaitFor([&] { return Status(form) == expected; }, 5000));
  return Status(form);
}

TEST_F(PrinterChoiceTest, DialogListsEveryPrinterAndItsChoiceIsWherePrintGoes) {
  ObservedForm* form = ShowPrintingForm();
  // Before any choice is made, the status names the scheduler's default.
  EXPECT_EQ(Status(*form), Utf8("打印机：envelopes（默认，就绪）"));

  ChooseInDialog(*form, [](PrinterDialog& dialog) {
    QStringList rows;
    for (int i = 0; i < dialog.ListPrinters->count(); ++i) rows << dialog.ListPrinters->item(i)->text();
    // Row 0 is the no-choice entry and the queues follow in name order, so row n is queue n−1; row
    // 2 below picks other.
    EXPECT_EQ(rows, (QStringList{Utf8("系统默认打印机（每次打印时查找）"), Utf8("envelopes（默认，就绪）"),
                                 Utf8("other（就绪）"), Utf8("stopped（已暂停）")}));
    EXPECT_EQ(dialog.ListPrinters->currentRow(), 0);
    dialog.ListPrinters->setCurrentRow(2);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  // The form holds the choice at once; the status text follows off the thread, hence the wait.
  EXPECT_EQ(form->ChosenPrinter(), "other");
  EXPECT_EQ(StatusWhenAnswered(*form, Utf8("打印机：other（就绪）")), Utf8("打印机：other（就绪）"));

  WriteFields(*form, StandardEnvelope());
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  // Waits for the job to complete in the private scheduler, then checks that it went to the chosen
  // queue rather than to the default.
  auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, "other");

  // Cancelled, the dialog leaves the choice; it opens on it.
  ChooseInDialog(*form, [](PrinterDialog& dialog) {
    // Reopened, the dialog selects the row of the stored choice, other.
    EXPECT_EQ(dialog.ListPrinters->currentRow(), 2);
    dialog.ListPrinters->setCurrentRow(0);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  EXPECT_EQ(form->ChosenPrinter(), "other");

  // Back to no choice: the default.
  ChooseInDialog(*form, [](PrinterDialog& dialog) {
    dialog.ListPrinters->setCurrentRow(0);
    QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_EQ(form->ChosenPrinter(), "");
  QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(messages.boxes.empty());
  // Job counts are cumulative, so the second job is at index 1; with no choice it lands in the
  // default queue, envelopes.
  jobs = cups.WaitForCompletedJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].queue, "envelopes");
}

TEST_F(PrinterChoiceTest, StatusBarNamesAChosenPrinterThatIsGoneAMissingDefaultAndNoScheduler) {
  ObservedForm* form = ShowPrintingForm();
  // A name the scheduler doesn't know is still shown, marked as not found.
  form->ChoosePrinter("gone");
  EXPECT_EQ(StatusWhenAnswered(*form, Utf8("打印机：gone（找不到）")), Utf8("打印机：gone（找不到）"));
  form->ChoosePrinter("");
  // With no choice and the default removed, ShowPrinterInUse has the status asked again, and it
  // then says there is no default.
  cups.RemoveDefault();
  form->ShowPrinterInUse();
  EXPECT_EQ(StatusWhenAnswered(*form, Utf8("打印机：没有默认打印机")), Utf8("打印机：没有默认打印机"));
  // Points the client at a socket in the scheduler's folder where nothing listens; the status then
  // reports that the service can't be reached, and the null server afterwards restores the
  // default.
  cupsSetServer((cups.Folder() / "elsewhere.sock").c_str());
  form->ShowPrinterInUse();
  EXPECT_EQ(StatusWhenAnswered(*form, Utf8("打印机：打印服务无法连接")), Utf8("打印机：打印服务无法连接"));
  cupsSetServer(nullptr);
}

TEST_F(PrinterChoiceTest, TheChoiceComesBackWithTheSettingsFile) {
  const std::string path = (cups.Folder() / "QLR0.ini").string();
  ObservedForm* form = MakeForm();
  form->ChoosePrinter("other");
  // The qualified call writes through TForm1 itself, bypassing ObservedForm's override; the fields
  // are saved alongside the choice.
  form->TForm1::SaveSettings(path);
  EXPECT_EQ(ReadSettings(path)->windowPrinter, "other");
  EXPECT_EQ(ReadSettings(path)->fields, ReadFields(*form));

  // A second, fresh form takes the choice back from the file alone.
  ObservedForm* again = MakeForm();
  again->TForm1::LoadSettings(path);
  EXPECT_EQ(again->ChosenPrinter(), "other");
}

// A window that saves into its settings file as the program's does.
class SavingForm : public ObservedForm {
 public:
  // ObservedForm's override feeds the calls->saves count checked in the test below, then TForm1's
  // version writes the file.
  void SaveSettings(const Texts& fileName) override {
    ObservedForm::SaveSettings(fileName);
    TForm1::SaveSettings(fileName);
  }
};

// The choice reaches the file when it is made, with the window's settings
// and over what another writer put there meanwhile; a calibration stored
// after it finds the fields there.
TEST_F(PrinterChoiceTest, TheChoiceIsKeptAtOnceOverWhatTheFileHoldsThen) {
  const std::string path = (cups.Folder() / "QLR0.ini").string();
  // Runs once with a file already present and once with no file at all; the file is removed first
  // so that the earlier pass leaves nothing behind.
  for (const bool fileAtStart : {true, false}) {
    SCOPED_TRACE(fileAtStart ? "a file at start" : "no file at start");
    std::filesystem::remove(path);
    if (fileAtStart) SaveSettings(path, StandardEnvelope(), 269, 175);
    auto* form = MakeForm<SavingForm>();
    // IniFileName points the window's own saves at the test's file.
    IniFileName = path;
    form->TForm1::LoadSettings(path);
    WriteFields(*form, StandardEnvelope());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Another program's changes: a field this window leaves alone, and a
    // printer's calibration.
    if (fileAtStart) {
      EnvelopeFields changed = StandardEnvelope();
      changed.Addr2 = ToTexts("上海市");
      // Written after the window loaded, so the file now differs from what the window read: Addr2
      // has changed and there is a calibration for envelopes.
      SaveSettings(path, changed, 269, 175);
      WriteCalibration(path, "envelopes", {1.5, 0, false});
    }

    ChooseInDialog(*form, [](PrinterDialog& dialog) {
      dialog.ListPrinters->setCurrentRow(2);
      QTest::mouseClick(dialog.Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Choosing in the dialog makes exactly one save.
    EXPECT_EQ(form->calls->saves.size(), 1u);
    const std::optional<StoredSettings> stored = ReadSettings(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->windowPrinter, "other");
    EXPECT_EQ(stored->fields.Name1, StandardEnvelope().Name1);
    if (fileAtStart) {
      EXPECT_EQ(stored->fields.Addr2, ToTexts("上海市"));
      EXPECT_EQ(ReadCalibration(path, "envelopes").shiftRight, 1.5);
    }
    // A calibration stored after the choice must leave in place the fields that the choice's save
    // wrote.
    WriteCalibration(path, "other", {2.5, 0, false});
    EXPECT_EQ(ReadSettings(path)->fields.Name1, StandardEnvelope().Name1);
    EXPECT_TRUE(messages.boxes.empty());

    // The exit's save keeps all of it and says nothing was overridden.
    Application::Instance().DestroyForms();
    // Read after the forms are destroyed, which runs the exit's save; the text is printed with
    // each failure.
    const std::string text = ReadFile(path);
    EXPECT_EQ(ReadSettings(path)->windowPrinter, "other") << text;
    EXPECT_EQ(ReadCalibration(path, "other").shiftRight, 2.5) << text;
    if (fileAtStart) {
      EXPECT_EQ(ReadSettings(path)->fields.Addr2, ToTexts("上海市")) << text;
    }
  }
}

}  // namespace
}  // namespace quillora::test
