#include <initializer_list>
#include <map>
#include <utility>

#include <QFontInfo>

#include "app/unit1.h"
#include "app/window_test.h"
#include "core/base/build_info.h"

namespace quillora::test {
namespace {

// Each page as a person reads it: its labelled fields column by column,
// each column top to bottom.
struct LabelledField {
  const char* page;
  int column;
  const char* label;
  const char* text;
  const char* edit;
};
constexpr LabelledField kLabelledFields[] = {
    {"TabSheet1", 1, "Label2", "收信人地址：", "EdAddr1"},
    {"TabSheet1", 1, "Label3", "收信人邮编：", "EdPostcode1"},
    {"TabSheet1", 1, "Label1", "收信人姓名：", "EdName1"},
    {"TabSheet1", 1, "Label5", "发信人地址：", "EdAddr2"},
    {"TabSheet1", 1, "Label6", "发信人邮编：", "EdPostcode2"},
    {"TabSheet1", 1, "Label4", "发信人姓名：", "EdName2"},
    {"TabSheet2", 1, "Label7", "信封长度：", "EdEnvelopeLength"},
    {"TabSheet2", 1, "Label8", "信封宽度：", "EdEnvelopeWidth"},
    {"TabSheet2", 1, "Label11", "收信邮编左边距：", "EdPostcode1Left"},
    {"TabSheet2", 1, "Label12", "收信邮编上边距：", "EdPostcode1Up"},
    {"TabSheet2", 1, "Label13", "收信邮编字间距：", "EdPostcode1Gap"},
    {"TabSheet2", 1, "Label9", "收信邮编字高：", "EdPostcode1Height"},
    {"TabSheet2", 1, "Label14", "收信地址左边距：", "EdAddr1Left"},
    {"TabSheet2", 1, "Label15", "收信地址上边距：", "EdAddr1Up"},
    {"TabSheet2", 2, "Label16", "发信地址左边距：", "EdAddr2Left"},
    {"TabSheet2", 2, "Label17", "发信地址上边距：", "EdAddr2Up"},
    {"TabSheet2", 2, "Label18", "发信邮编左边距：", "EdPostcode2Left"},
    {"TabSheet2", 2, "Label19", "发信邮编上边距：", "EdPostcode2Up"},
};

TEST_F(WindowTest, EveryFieldIsLabelledOnItsPageInReadingOrder) {
  TForm1* form = ShowForm();
  const LabelledField* above = nullptr;  // the field before in the same column
  std::map<std::pair<QString, int>, int> columnLeft;
  for (const LabelledField& f : kLabelledFields) {
    SCOPED_TRACE(f.edit);
    const auto* page = form->findChild<QWidget*>(f.page);
    const auto* edit = form->findChild<QLineEdit*>(f.edit);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->parentWidget(), page);
    const auto* label = form->findChild<QLabel*>(f.label);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->parentWidget(), page);
    EXPECT_EQ(label->text(), Utf8(f.text));

    // Inside the page, empty, in the window's font.
    EXPECT_TRUE(page->rect().contains(edit->geometry()));
    EXPECT_TRUE(page->rect().contains(label->geometry()));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->font(), form->font());
    EXPECT_EQ(label->font(), form->font());
    // The label reads whole, on its edit's line and left of it.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LT(label->geometry().left(), edit->geometry().left());
    EXPECT_LE(label->geometry().right() - edit->geometry().left(), label->fontMetrics().horizontalAdvance(u'：') / 2)
        << "the edit hides no more than the colon's blank half";
    EXPECT_TRUE(edit->geometry().contains(edit->geometry().center().x(), label->geometry().center().y()));

    // The edits of a column line up, each below the one before.
    const auto column = std::make_pair(QString(f.page), f.column);
    const auto [left, first] = columnLeft.emplace(column, edit->geometry().left());
    EXPECT_EQ(edit->geometry().left(), left->second);
    if (!first && above) {
      const QLineEdit* previous = form->findChild<QLineEdit*>(above->edit);
      EXPECT_GE(edit->geometry().top(), previous->geometry().bottom()) << "below " << above->edit;
    }
    above = &f;
  }
  // The second page's right column stands right of its left one.
  EXPECT_GT(columnLeft.at({"TabSheet2", 2}), columnLeft.at({"TabSheet2", 1}) + form->EdEnvelopeLength->width());
  // The addresses are wide enough for a whole line; the other fields alike.
  EXPECT_GT(form->EdAddr1->width(), 3 * form->EdName1->width());
  EXPECT_EQ(form->EdAddr2->width(), form->EdAddr1->width());
  for (const char* narrow : {"EdName1", "EdPostcode2", "EdEnvelopeWidth", "EdPostcode2Up"}) {
    EXPECT_EQ(form->findChild<QLineEdit*>(narrow)->size(), form->EdName1->size()) << narrow;
  }
}

TEST_F(WindowTest, ButtonsUnitAndLineWhereTheyArePlaced) {
  TForm1* form = ShowForm();
  const QRect print = form->BtnPrint->geometry(), exit = form->BtnExit->geometry();
  const QRect autoLeft = form->BtnAutoLeft->geometry(), line = form->Bevel1->geometry();
  EXPECT_EQ(form->BtnPrint->parentWidget(), form->TabSheet1);
  EXPECT_EQ(form->BtnExit->parentWidget(), form->TabSheet1);
  EXPECT_EQ(form->BtnPrint->text(), Utf8("打印"));
  EXPECT_EQ(form->BtnExit->text(), Utf8("退出"));
  // Side by side below the last field, 打印 first.
  EXPECT_EQ(print.top(), exit.top());
  EXPECT_LT(print.right(), exit.left());
  EXPECT_GT(print.top(), form->EdName2->geometry().bottom());
  EXPECT_TRUE(form->TabSheet1->rect().contains(exit));

  EXPECT_EQ(form->Label10->parentWidget(), form->TabSheet2);
  EXPECT_EQ(form->Label10->text(), Utf8("以下单位均为：毫米"));
  EXPECT_LT(form->Label10->geometry().bottom(), form->EdEnvelopeLength->geometry().top());
  // The line parts the envelope's size from the margins, across the page,
  // drawn at its box's bottom.
  EXPECT_EQ(form->Bevel1->parentWidget(), form->TabSheet2);
  EXPECT_EQ(form->Bevel1->frameShape(), QFrame::HLine);
  EXPECT_EQ(form->Bevel1->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(form->Bevel1->frameRect().bottom(), line.height() - 1);
  EXPECT_GE(line.top(), form->EdEnvelopeWidth->geometry().bottom());
  EXPECT_LE(line.bottom(), form->EdPostcode1Left->geometry().top());
  EXPECT_LT(line.left(), form->Label7->geometry().left());
  EXPECT_GT(line.right(), form->EdAddr2Left->geometry().right());
  // 自动设置边距 in the right column, above the line.
  EXPECT_EQ(form->BtnAutoLeft->parentWidget(), form->TabSheet2);
  EXPECT_EQ(form->BtnAutoLeft->text(), Utf8("自动设置边距"));
  EXPECT_EQ(autoLeft.left(), form->Label16->geometry().left());
  EXPECT_LT(autoLeft.bottom(), line.top() + form->Bevel1->frameRect().top());
  EXPECT_GE(autoLeft.width(), form->BtnAutoLeft->fontMetrics().horizontalAdvance(form->BtnAutoLeft->text()));
  // Beside it, the margins for the post office, within the page.
  const QRect postal = form->BtnPostalLayout->geometry();
  EXPECT_EQ(form->BtnPostalLayout->parentWidget(), form->TabSheet2);
  EXPECT_EQ(form->BtnPostalLayout->text(), Utf8("按国标设置边距"));
  EXPECT_EQ(postal.top(), autoLeft.top());
  EXPECT_GT(postal.left(), autoLeft.right());
  EXPECT_TRUE(form->TabSheet2->rect().contains(postal));
  EXPECT_GE(postal.width(), form->BtnPostalLayout->fontMetrics().horizontalAdvance(form->BtnPostalLayout->text()));

  for (const QWidget* control : std::initializer_list<const QWidget*>{
           form->BtnPrint, form->BtnExit, form->Label10, form->Bevel1, form->BtnAutoLeft, form->BtnPostalLayout}) {
    EXPECT_EQ(control->font(), form->font()) << control->objectName().toStdString();
  }
  // These, the labelled fields and the status bar's printer and job line
  // are all the window has.
  EXPECT_EQ(form->findChildren<QLineEdit*>().size(), 18);
  EXPECT_EQ(form->findChildren<QLabel*>().size(), 21);
  EXPECT_EQ(form->findChildren<QPushButton*>().size(), 4);
}

TEST_F(WindowTest, WindowFrameFontsMenuAndPictures) {
  TForm1* form = ShowForm();
  EXPECT_EQ(form->windowTitle().toStdString(), " Quillora V" + std::string(kVersion) + " " + kWebAddress + " ");
  EXPECT_EQ(form->pos(), QPoint(269, 175));
  EXPECT_EQ(form->PageControl1->geometry(), QRect(0, form->MainMenu1->geometry().bottom() + 1, 620, 280));
  // The status bar under the pages, across the window, naming the printer.
  EXPECT_EQ(form->StatusBar1->geometry(),
            QRect(0, form->PageControl1->geometry().bottom() + 1, 620, form->StatusBar1->sizeHint().height()));
  EXPECT_EQ(form->height(), form->StatusBar1->geometry().bottom() + 1);
  EXPECT_EQ(form->StatusPrinter->parentWidget(), form->StatusBar1);
  EXPECT_TRUE(form->StatusPrinter->text().startsWith(Utf8("打印机：")));
  EXPECT_EQ(form->StatusPrinter->font(), form->font());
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

  // The two commands, then the choice of printer and the options; the
  // items added later follow.
  EXPECT_EQ(form->MainMenu1->actions().mid(0, 4),
            (QList<QAction*>{form->N1, form->X1, form->R1, form->O1->menuAction()}));
  EXPECT_EQ(form->O1->title(), Utf8("选项(&O)"));
  EXPECT_EQ(form->O1->actions(),
            (QList<QAction*>{form->D1, form->G1, form->W1->menuAction(), form->I1, form->K1, form->T1, form->U1}));
  EXPECT_TRUE(form->G1->isCheckable());
  EXPECT_TRUE(form->G1->isChecked());
  EXPECT_EQ(form->W1->title(), Utf8("姓名后的称谓(&W)"));
  QStringList words;
  for (const QAction* word : form->W1->actions()) words << word->text() + (word->isChecked() ? "*" : "");
  EXPECT_EQ(words.join(' '), Utf8("收* 启 亲启 台启 钧启 先生收 女士收 （无）"));
  // Envelopes abroad and written top to bottom are choices made for the
  // moment, off at start.
  EXPECT_EQ(form->I1->text(), Utf8("国际信封(&I)"));
  EXPECT_TRUE(form->I1->isCheckable());
  EXPECT_FALSE(form->I1->isChecked());
  EXPECT_EQ(form->K1->text(), Utf8("国家(&C)…"));
  EXPECT_EQ(form->T1->text(), Utf8("竖写(&T)"));
  EXPECT_TRUE(form->T1->isCheckable());
  EXPECT_FALSE(form->T1->isChecked());
  // The positions of an envelope written top to bottom, while it is.
  EXPECT_EQ(form->U1->text(), Utf8("竖写位置(&P)…"));
  EXPECT_FALSE(form->U1->isEnabled());
  // One or the other: written top to bottom is addressed at home.
  form->I1->setChecked(true);
  form->T1->setChecked(true);
  EXPECT_FALSE(form->I1->isChecked());
  form->I1->setChecked(true);
  EXPECT_FALSE(form->T1->isChecked());
  form->I1->setChecked(false);
  EXPECT_EQ(form->D1->text(), Utf8("打印提示行(&N)"));
  EXPECT_TRUE(form->D1->isCheckable());
  EXPECT_TRUE(form->D1->isChecked());
  EXPECT_EQ(form->N1->text(), Utf8("打印(&P)"));
  EXPECT_EQ(form->X1->text(), Utf8("退出(&X)"));
  EXPECT_EQ(form->R1->text(), Utf8("打印机(&R)…"));
  EXPECT_EQ(form->R1->menu(), nullptr);
  EXPECT_TRUE(form->R1->shortcut().isEmpty());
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
  EXPECT_EQ(form->PageControl1->size(), QSize(900, 500 - form->MainMenu1->height() - form->StatusBar1->height()));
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
