/*
 * Checks how the main window starts and ends and how failures reach the user. Every way of closing
 * hides the window but saves settings only when DestroyForms destroys it, exactly once. Ending the
 * session also closes open boxes. Failures while loading or saving settings, and exceptions
 * escaping an event handler, become error boxes while the window goes on. The last tests pin the
 * failure text's full stop, the box caption taken from the program path, and the one real modal
 * prompt.
 */
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QWindow>

#include "app/unit1.h"
#include "app/window_test.h"
#include "platform/application/failure_texts.h"

namespace quillora::test {
namespace {

TEST_F(WindowTest, EveryWayOutSavesOnceWhenTheWindowIsDestroyed) {
  const struct {
    const char* way;
    // A plain function pointer, so every entry below must be a lambda without captures.
    void (*close)(TForm1&);
  } ways[] = {
      {"menu item", [](TForm1& form) { form.X1->trigger(); }},
      {"button", [](TForm1& form) { QTest::mouseClick(form.BtnExit, Qt::LeftButton); }},
      {"Alt+X on the first page", [](TForm1& form) { QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier); }},
      {"Alt+X on the second page",
       [](TForm1& form) {
         // Moves to the second page first, so Alt+X is shown to work while the first page is
         // hidden.
         QTest::keyClick(form.PageControl1->tabBar(), Qt::Key_Right);
         QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
       }},
      // What the close box, the window menu and Alt+F4 ask of the window.
      {"window system", [](TForm1& form) { form.windowHandle()->close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ObservedForm* form = MakeForm();
    // The calls record is held separately because DestroyForms deletes the form, and the saves are
    // read after that.
    const std::shared_ptr<SettingsCalls> calls = form->calls;
    form->EdName1->setText(Utf8("张三"));
    RunUntilClosed(*form, w.close);
    EXPECT_FALSE(form->isVisible());
    // Closing alone must not save; the one save waits for destruction.
    EXPECT_TRUE(calls->saves.empty());

    Application::Instance().DestroyForms();
    ASSERT_EQ(calls->saves.size(), 1u);
    EXPECT_EQ(calls->saves[0].fileName, IniFileName);
    EXPECT_EQ(calls->saves[0].name1, Utf8("张三"));
    // Still the single load made at creation: closing never reloads.
    EXPECT_EQ(calls->loads.size(), 1u);
    EXPECT_TRUE(messages.boxes.empty());
  }
}

// What a signal or the end of the desktop session does: an open box is
// closed too, and the settings are saved once, as after any other way out.
TEST_F(WindowTest, EndingTheSessionClosesEveryWindowAndSavesOnce) {
  ObservedForm* form = MakeForm();
  const std::shared_ptr<SettingsCalls> calls = form->calls;
  // A guarded pointer, since ending the session may delete the box, and isNull then covers that
  // case.
  QPointer<QMessageBox> box;
  RunUntilClosed(*form, [&](TForm1& shown) {
    box = new QMessageBox(QMessageBox::Information, "box", "open", QMessageBox::Ok, &shown);
    box->open();
    // Inside the lambda a failed ASSERT returns only from the lambda, not from the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    Application::EndSession();
  });
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(box.isNull() || !box->isVisible());
  Application::Instance().DestroyForms();
  EXPECT_EQ(calls->saves.size(), 1u);
}

class UnreadableSettingsForm : public ObservedForm {
 public:
  // The message has no full stop, so the box below shows it with one added.
  UnreadableSettingsForm() { calls->loadFailure = "Cannot read QLR0.ini"; }
};

class UnwritableSettingsForm : public ObservedForm {
 public:
  // This message already ends in a full stop, so the box shows it unchanged.
  UnwritableSettingsForm() { calls->saveFailure = "Cannot write QLR0.ini."; }
};

TEST_F(WindowTest, FailuresInCreationAndDestructionAreShownAndTheWindowGoesOn) {
  const QString title = ApplicationTitle(QCoreApplication::applicationFilePath());
  UnreadableSettingsForm* unreadable = MakeForm<UnreadableSettingsForm>();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(messages.boxes[0].caption, title);
  EXPECT_EQ(messages.boxes[0].text, "Cannot read QLR0.ini.");
  EXPECT_EQ(unreadable->windowTitle().toStdString(), AppTitle);
  unreadable->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(unreadable));
  Application::Instance().DestroyForms();

  // Guarded so the test can see that destruction really deleted the form despite the failing save.
  const QPointer<UnwritableSettingsForm> unwritable = MakeForm<UnwritableSettingsForm>();
  const std::shared_ptr<SettingsCalls> calls = unwritable->calls;
  Application::Instance().DestroyForms();
  EXPECT_TRUE(unwritable.isNull());
  // The save is still attempted exactly once even though it fails.
  EXPECT_EQ(calls->saves.size(), 1u);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[1].caption, title);
  EXPECT_EQ(messages.boxes[1].text, "Cannot write QLR0.ini.");
}

TEST_F(WindowTest, FailureEscapingAnEventHandlerIsShown) {
  struct Throwing : QObject {
    bool event(QEvent*) override { throw Exception("Event went wrong"); }
  } throwing;
  QEvent event(QEvent::User);
  // sendEvent returns false because the exception is caught and reported, not propagated to the
  // test.
  EXPECT_FALSE(QCoreApplication::sendEvent(&throwing, &event));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(messages.boxes[0].text, "Event went wrong.");
}

// From the cases: a message ending in "." or "。" (or "!", a space or "-") is kept, while "?", a
// digit or a CJK character gets "." appended, so "Why?" becomes "Why?."; an empty message stays
// empty.
TEST(FailureBox, FullStopUnlessTheMessageEndsInOneOrBefore) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Printer went away", "Printer went away."},
      {"Done.", "Done."},
      {"", ""},
      {"Oops!", "Oops!"},
      {"Trailing space ", "Trailing space "},
      {"ends in a dash -", "ends in a dash -"},
      {"Why?", "Why?."},
      {"Count 3", "Count 3."},
      {"打印失败", "打印失败."},
      // The catalog's messages end in their own full stop.
      {"打印失败。", "打印失败。"},
      {"目标“Office2”不接受任务。", "目标“Office2”不接受任务。"},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureText(Utf8(c.message)), Utf8(c.shown)) << c.message;
}

// From the cases: the last path component with its final extension dropped ("quillora.bin.old"
// gives "quillora.bin"), first letter kept and the rest lowered ("QUILLORA" gives "Quillora").
TEST(FailureBox, CaptionIsTheProgramNameWithTheLettersAfterTheFirstLowered) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/quillora", "quillora"},
      {"/opt/QUILLORA", "Quillora"},
      {"/opt/QuilLora", "Quillora"},
      {"/home/li/bin/quillora.bin.old", "quillora.bin"},
      {"build/tests/window/window_tests", "window_tests"},
      {"/quillora", "quillora"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

// The one real box of the tests, closed again as soon as it is open.
TEST(Prompt, IsAnInformationBoxModalToEveryWindow) {
  // These start at values the box never has, so a box that was never seen fails each check below.
  QString caption, text;
  Qt::WindowModality modality = Qt::NonModal;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;
  // ShowPrompt blocks until its box closes, so this timer, polling every 10 ms from inside that
  // loop, reads the box and clicks OK.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    caption = box->windowTitle();
    text = box->text();
    modality = box->windowModality();
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  closer.start(10);
  ShowPrompt(ToTexts("请先设置信封长宽。"));
  EXPECT_EQ(caption, Utf8("提示信息"));
  EXPECT_EQ(text, Utf8("请先设置信封长宽。"));
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(icon, QMessageBox::Information);
}

}  // namespace
}  // namespace quillora::test
