#include <QFontInfo>

#include "app/unit1.h"
#include "app/window_test.h"
#include "core/base/build_info.h"

namespace quillora::test {
namespace {

TEST_F(WindowTest, EveryControlIsWhereItsPageLaysItOut) {
  const struct {
    const char* name;
    const char* className;
    const char* page;
    QRect bounds;
    const char* text;
  } controls[] = {
      {"Label2", "QLabel", "TabSheet1", {5, 24, 90, 15}, "收信人地址："},
      {"EdAddr1", "QLineEdit", "TabSheet1", {88, 16, 513, 23}, ""},
      {"Label3", "QLabel", "TabSheet1", {5, 48, 90, 15}, "收信人邮编："},
      {"EdPostcode1", "QLineEdit", "TabSheet1", {88, 40, 121, 23}, ""},
      {"Label1", "QLabel", "TabSheet1", {5, 72, 90, 15}, "收信人姓名："},
      {"EdName1", "QLineEdit", "TabSheet1", {88, 64, 121, 23}, ""},
      {"Label5", "QLabel", "TabSheet1", {5, 120, 90, 15}, "发信人地址："},
      {"EdAddr2", "QLineEdit", "TabSheet1", {88, 112, 513, 23}, ""},
      {"Label6", "QLabel", "TabSheet1", {5, 144, 90, 15}, "发信人邮编："},
      {"EdPostcode2", "QLineEdit", "TabSheet1", {88, 136, 121, 23}, ""},
      {"Label4", "QLabel", "TabSheet1", {5, 168, 90, 15}, "发信人姓名："},
      {"EdName2", "QLineEdit", "TabSheet1", {88, 160, 121, 23}, ""},
      {"BtnPrint", "QPushButton", "TabSheet1", {152, 208, 75, 25}, "打印"},
      {"BtnExit", "QPushButton", "TabSheet1", {384, 208, 75, 25}, "退出"},
      {"Label10", "QLabel", "TabSheet2", {24, 5, 135, 15}, "以下单位均为：毫米"},
      {"Label7", "QLabel", "TabSheet2", {24, 32, 75, 15}, "信封长度："},
      {"EdEnvelopeLength", "QLineEdit", "TabSheet2", {144, 24, 121, 23}, ""},
      {"Label8", "QLabel", "TabSheet2", {24, 56, 75, 15}, "信封宽度："},
      {"EdEnvelopeWidth", "QLineEdit", "TabSheet2", {144, 48, 121, 23}, ""},
      {"BtnAutoLeft", "QPushButton", "TabSheet2", {328, 48, 97, 25}, "自动设置边距"},
      {"Bevel1", "QFrame", "TabSheet2", {16, 72, 577, 9}, ""},
      {"Label11", "QLabel", "TabSheet2", {24, 96, 120, 15}, "收信邮编左边距："},
      {"EdPostcode1Left", "QLineEdit", "TabSheet2", {144, 88, 121, 23}, ""},
      {"Label12", "QLabel", "TabSheet2", {24, 120, 120, 15}, "收信邮编上边距："},
      {"EdPostcode1Up", "QLineEdit", "TabSheet2", {144, 112, 121, 23}, ""},
      {"Label13", "QLabel", "TabSheet2", {24, 144, 120, 15}, "收信邮编字间距："},
      {"EdPostcode1Gap", "QLineEdit", "TabSheet2", {144, 136, 121, 23}, ""},
      {"Label9", "QLabel", "TabSheet2", {24, 168, 105, 15}, "收信邮编字高："},
      {"EdPostcode1Height", "QLineEdit", "TabSheet2", {144, 160, 121, 23}, ""},
      {"Label14", "QLabel", "TabSheet2", {24, 200, 120, 15}, "收信地址左边距："},
      {"EdAddr1Left", "QLineEdit", "TabSheet2", {144, 192, 121, 23}, ""},
      {"Label15", "QLabel", "TabSheet2", {24, 216, 120, 15}, "收信地址上边距："},
      {"EdAddr1Up", "QLineEdit", "TabSheet2", {144, 216, 121, 23}, ""},
      {"Label16", "QLabel", "TabSheet2", {328, 96, 120, 15}, "发信地址左边距："},
      {"EdAddr2Left", "QLineEdit", "TabSheet2", {448, 88, 121, 23}, ""},
      {"Label17", "QLabel", "TabSheet2", {328, 120, 120, 15}, "发信地址上边距："},
      {"EdAddr2Up", "QLineEdit", "TabSheet2", {448, 112, 121, 23}, ""},
      {"Label18", "QLabel", "TabSheet2", {328, 152, 120, 15}, "发信邮编左边距："},
      {"EdPostcode2Left", "QLineEdit", "TabSheet2", {448, 144, 121, 23}, ""},
      {"Label19", "QLabel", "TabSheet2", {328, 176, 120, 15}, "发信邮编上边距："},
      {"EdPostcode2Up", "QLineEdit", "TabSheet2", {448, 168, 121, 23}, ""},
  };
  TForm1* form = ShowForm();
  int edits = 0;
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    const auto* control = form->findChild<QWidget*>(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->metaObject()->className(), c.className);
    EXPECT_EQ(control->parentWidget()->objectName(), c.page);
    EXPECT_EQ(control->geometry(), c.bounds);
    EXPECT_EQ(control->font(), form->font());
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(control)) text = button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
      ++edits;
      text = edit->text();
    }
    EXPECT_EQ(text, Utf8(c.text));
  }
  // The controls of the table are all the window has.
  EXPECT_EQ(form->findChildren<QLineEdit*>().size(), edits);
  EXPECT_EQ(edits, 18);
  EXPECT_EQ(form->findChildren<QLabel*>().size(), 19);
  EXPECT_EQ(form->findChildren<QPushButton*>().size(), 3);
}

TEST_F(WindowTest, WindowFrameFontsMenuAndPictures) {
  TForm1* form = ShowForm();
  EXPECT_EQ(form->windowTitle().toStdString(), " Quillora V1.01 " + std::string(kWebAddress) + " ");
  EXPECT_EQ(form->pos(), QPoint(269, 175));
  EXPECT_EQ(form->PageControl1->geometry(), QRect(0, form->MainMenu1->geometry().bottom() + 1, 620, 280));
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(form->windowIcon().isNull());

  const QFontInfo font(form->font());
  EXPECT_EQ(font.family(), "Noto Serif CJK SC");
  EXPECT_EQ(font.pixelSize(), 15);
  EXPECT_EQ(form->BtnPrint->palette().color(QPalette::ButtonText), QColor(Qt::red));
  EXPECT_EQ(form->BtnExit->palette().color(QPalette::ButtonText), form->palette().color(QPalette::ButtonText));
  EXPECT_FALSE(form->BtnPrint->icon().isNull());
  EXPECT_FALSE(form->BtnExit->icon().isNull());
  EXPECT_TRUE(form->BtnAutoLeft->icon().isNull());
  for (const QPushButton* button : form->findChildren<QPushButton*>()) {
    EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
  }

  EXPECT_EQ(form->PageControl1->count(), 2);
  EXPECT_EQ(form->PageControl1->widget(0), form->TabSheet1);
  EXPECT_EQ(form->PageControl1->widget(1), form->TabSheet2);
  EXPECT_EQ(form->PageControl1->tabText(0), Utf8("信封文字"));
  EXPECT_EQ(form->PageControl1->tabText(1), Utf8("信封格式"));
  EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet1);

  EXPECT_EQ(form->MainMenu1->actions(), (QList<QAction*>{form->N1, form->X1}));
  EXPECT_EQ(form->N1->text(), Utf8("打印(&P)"));
  EXPECT_EQ(form->X1->text(), Utf8("退出(&X)"));
  for (const QAction* item : {form->N1, form->X1}) {
    EXPECT_EQ(item->menu(), nullptr);
    EXPECT_TRUE(item->shortcut().isEmpty());
    EXPECT_FALSE(item->icon().isNull());
    // Drawn with its picture and its caption beside it.
    EXPECT_GT(form->MainMenu1->actionGeometry(const_cast<QAction*>(item)).width(),
              form->fontMetrics().horizontalAdvance(item->text()) + 16);
  }

  // Only the page control follows the frame.
  const QRect addr1 = form->EdAddr1->geometry();
  form->resize(900, 500);
  QTest::qWait(0);
  EXPECT_EQ(form->PageControl1->size(), QSize(900, 500 - form->MainMenu1->height()));
  EXPECT_EQ(form->EdAddr1->geometry(), addr1);
}

TEST_F(WindowTest, FieldsTakeAnyLength) {
  TForm1* form = MakeForm();
  const QString longText(40000, u'字');
  for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
    edit->setText(longText);
    EXPECT_EQ(edit->text(), longText) << edit->objectName().toStdString();
  }
}

TEST_F(WindowTest, CreationSetsCaptionFolderAndSettingsFileThenLoads) {
  ObservedForm* form = MakeForm();
  const QString folder = QCoreApplication::applicationDirPath() + "/";
  EXPECT_EQ(QString::fromStdString(AppPath), folder);
  EXPECT_EQ(QString::fromStdString(IniFileName), folder + "QLR0.ini");
  ASSERT_EQ(form->calls->loads.size(), 1u);
  EXPECT_EQ(form->calls->loads[0].fileName, IniFileName);
  EXPECT_TRUE(form->calls->saves.empty());
  EXPECT_EQ(form->windowTitle().toStdString(), AppTitle);
}

}  // namespace
}  // namespace quillora::test
