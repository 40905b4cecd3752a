/*
 * Checks the window's keyboard handling: which controls Tab and Backtab visit on each page, that
 * Alt+P prints from either page, and that Enter and Escape trigger nothing. FocusWalk presses a
 * key on whatever has focus and records where focus lands, so each walk depends on the focus left
 * by the step before it. Every test starts from ShowForm and reads the captured message boxes in
 * `messages`.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTabBar>

#include "app/window_test.h"

namespace quillora::test {
namespace {

// The focus after each of `count` presses of `key`; "tabs" is the tab strip.
std::vector<QString> FocusWalk(const TForm1& form, int count, Qt::Key key = Qt::Key_Tab) {
  std::vector<QString> walk;
  for (int i = 0; i < count; ++i) {
    // The key goes to the current focus widget, not to the form, so each press starts where the
    // previous one left focus.
    QTest::keyClick(QApplication::focusWidget(), key);
    const QWidget* focus = QApplication::focusWidget();
    // The tab strip has no object name of its own, so it is reported as "tabs"; "nothing" marks a
    // press that left no widget focused.
    walk.push_back(focus == form.PageControl1->tabBar() ? "tabs" : focus ? focus->objectName() : "nothing");
  }
  return walk;
}

TEST_F(WindowTest, TabCyclesThroughTheShownPageOnly) {
  TForm1* form = ShowForm();
  QTabBar* tabs = form->PageControl1->tabBar();
  // A freshly shown form starts with focus on the tab strip, which is why both walks below end
  // back at "tabs".
  EXPECT_EQ(QApplication::focusWidget(), tabs);
  // Nine presses cover the eight first-page controls and wrap to the tab strip, so none of the
  // hidden second page's fields is ever reached.
  EXPECT_EQ(FocusWalk(*form, 9), (std::vector<QString>{"EdName1", "EdAddr1", "EdPostcode1", "EdName2", "EdAddr2",
                                                       "EdPostcode2", "BtnPrint", "BtnExit", "tabs"}));

  // Right arrow on the focused tab strip switches to the second page while keeping focus on the
  // strip.
  QTest::keyClick(tabs, Qt::Key_Right);
  ASSERT_EQ(form->PageControl1->currentWidget(), form->TabSheet2);
  EXPECT_EQ(
      FocusWalk(*form, 15),
      (std::vector<QString>{"EdEnvelopeLength", "EdEnvelopeWidth", "EdPostcode1Left", "EdPostcode1Up", "EdPostcode1Gap",
                            "EdPostcode1Height", "EdAddr1Left", "EdAddr1Up", "EdAddr2Left", "EdAddr2Up",
                            "EdPostcode2Left", "EdPostcode2Up", "BtnAutoLeft", "BtnPostalLayout", "tabs"}));
  // Backtab from the tab strip goes to the page's last control first, so the reverse walk starts
  // at BtnPostalLayout.
  EXPECT_EQ(FocusWalk(*form, 2, Qt::Key_Backtab), (std::vector<QString>{"BtnPostalLayout", "BtnAutoLeft"}));
}

TEST_F(WindowTest, AltPPrintsOnEitherPage) {
  TForm1* form = ShowForm();
  QSignalSpy prints(form->N1, &QAction::triggered);
  QTest::keyClick(form->EdName1, Qt::Key_P, Qt::AltModifier);
  // Switching pages in code does not move focus, so the second page's field is focused by hand
  // before the shortcut is sent.
  form->PageControl1->setCurrentWidget(form->TabSheet2);
  form->EdEnvelopeLength->setFocus();
  QTest::keyClick(form->EdEnvelopeLength, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(prints.count(), 2);
  // With every field empty the print command refuses, each time.
  ASSERT_EQ(messages.boxes.size(), 2u);
  for (const MessageBoxRequest& box : messages.boxes) {
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.caption, Utf8("提示信息"));
    EXPECT_EQ(box.text, Utf8("收信人地址不能为空白！"));
  }
}

TEST_F(WindowTest, EnterAndEscPressNothing) {
  TForm1* form = ShowForm();
  QSignalSpy prints(form->N1, &QAction::triggered);
  QSignalSpy exits(form->X1, &QAction::triggered);
  std::vector<std::unique_ptr<QSignalSpy>> clicks;
  // One spy for every push button, so a button that Enter would press as a default is caught
  // whatever its name.
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    clicks.push_back(std::make_unique<QSignalSpy>(button, &QPushButton::clicked));
  }
  for (QLineEdit* field : {form->EdName1, form->EdPostcode2, form->EdEnvelopeLength, form->EdPostcode2Up}) {
    // Each field's parent is its page, so this shows the page the field lives on before it takes
    // focus.
    form->PageControl1->setCurrentWidget(field->parentWidget());
    field->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(field, key);
  }
  EXPECT_EQ(prints.count(), 0);
  EXPECT_EQ(exits.count(), 0);
  for (const auto& spy : clicks) EXPECT_EQ(spy->count(), 0);
  EXPECT_TRUE(messages.boxes.empty());
  // Escape must not close the window either.
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace quillora::test
