#include "app/form1.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#include "app/menu_bar_style.h"
#include "app/unit1.h"
#include "core/envelope/auto_margins.h"
#include "core/printing/print_command.h"
#include "core/settings/settings.h"
#include "core/settings/settings_path.h"
#include "platform/application/application.h"

namespace quillora {
namespace {

// The window's outer size as designed. Before the window is first shown the
// window manager's frame is unknown, so the default place is reckoned with it.
constexpr PixelSize kOuterSize{628, 326};

// "宋体" at a character height of 15 pixels. Qt has no character sets; the
// face it is mapped to is the simplified Chinese one.
QFont WindowFont() {
  QFont font(QString::fromUtf8("宋体"));
  font.setPixelSize(15);
  font.setStyleHint(QFont::Serif);
  return font;
}

QIcon Picture(const char* name) { return QIcon(QString(":/pictures/%1.svg").arg(name)); }

// A button picture with its own image for the disabled state.
QIcon Glyph(const char* name) {
  QIcon glyph = Picture(name);
  glyph.addFile(QString(":/pictures/%1-disabled.svg").arg(name), {}, QIcon::Disabled);
  return glyph;
}

// Names a new control and puts it at its place on the page.
template <typename Control>
Control* Placed(Control* control, const char* name, const QRect& bounds) {
  control->setObjectName(name);
  control->setGeometry(bounds);
  return control;
}

QLabel* NewLabel(QWidget* page, const char* name, const char* text, const QRect& bounds) {
  return Placed(new QLabel(QString::fromUtf8(text), page), name, bounds);
}

QLineEdit* NewEdit(QWidget* page, const char* name, const QRect& bounds) {
  QLineEdit* edit = Placed(new QLineEdit(page), name, bounds);
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QPushButton* NewButton(QWidget* page, const char* name, const char* caption, const QRect& bounds) {
  return Placed(new QPushButton(QString::fromUtf8(caption), page), name, bounds);
}

// Each field of the model and the edit that holds it.
struct FieldControl {
  Texts EnvelopeFields::*member;
  QLineEdit* TForm1::*edit;
};
constexpr FieldControl kFieldControls[] = {
    {&EnvelopeFields::Name1, &TForm1::EdName1},
    {&EnvelopeFields::Addr1, &TForm1::EdAddr1},
    {&EnvelopeFields::Postcode1, &TForm1::EdPostcode1},
    {&EnvelopeFields::Name2, &TForm1::EdName2},
    {&EnvelopeFields::Addr2, &TForm1::EdAddr2},
    {&EnvelopeFields::Postcode2, &TForm1::EdPostcode2},
    {&EnvelopeFields::EnvelopeLength, &TForm1::EdEnvelopeLength},
    {&EnvelopeFields::EnvelopeWidth, &TForm1::EdEnvelopeWidth},
    {&EnvelopeFields::Postcode1Left, &TForm1::EdPostcode1Left},
    {&EnvelopeFields::Postcode1Up, &TForm1::EdPostcode1Up},
    {&EnvelopeFields::Postcode1Gap, &TForm1::EdPostcode1Gap},
    {&EnvelopeFields::Postcode1Height, &TForm1::EdPostcode1Height},
    {&EnvelopeFields::Addr1Left, &TForm1::EdAddr1Left},
    {&EnvelopeFields::Addr1Up, &TForm1::EdAddr1Up},
    {&EnvelopeFields::Addr2Left, &TForm1::EdAddr2Left},
    {&EnvelopeFields::Addr2Up, &TForm1::EdAddr2Up},
    {&EnvelopeFields::Postcode2Left, &TForm1::EdPostcode2Left},
    {&EnvelopeFields::Postcode2Up, &TForm1::EdPostcode2Up},
};
static_assert(std::size(kFieldControls) == std::tuple_size_v<decltype(kFieldKeys)>, "one edit for every field");

QLineEdit& FieldEdit(const TForm1& form, const FieldKey& field) {
  for (const FieldControl& control : kFieldControls) {
    if (control.member == field.member) return *(form.*control.edit);
  }
  throw std::logic_error("no edit for the field " + std::string(field.key));
}

Texts TextOf(const TForm1& form, const QLineEdit& edit) {
  const QString text = edit.text();
  const auto given = form.givenTexts.find(&edit);
  if (given != form.givenTexts.end() && given->second.shown == text) return given->second.bytes;
  return ToTexts(text.toStdString());
}

// Where windows may go: each screen's area less its panels, the primary first.
std::vector<ScreenRect> UsableScreens() {
  std::vector<ScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.left(), area.top(), area.width(), area.height()});
  }
  return screens;
}

// Runs a handler when the signal fires, with the signalling object as sender.
template <typename Sender, typename Signal>
void Bind(Sender* sender, Signal signal, TForm1* form, void (TForm1::*handler)(QObject*)) {
  QObject::connect(sender, signal, form, [=] { Application::Guard([=] { (form->*handler)(sender); }); });
}

}  // namespace

TForm1::TForm1(QWidget* owner) : Form(owner) {
  setObjectName("Form1");
  setWindowTitle("Form1");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(Picture("quillora"));
  setFont(WindowFont());

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  setCentralWidget(PageControl1);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, QString::fromUtf8("信封文字"));
  Label1 = NewLabel(TabSheet1, "Label1", "收信人姓名：", {5, 72, 90, 15});
  Label2 = NewLabel(TabSheet1, "Label2", "收信人地址：", {5, 24, 90, 15});
  Label3 = NewLabel(TabSheet1, "Label3", "收信人邮编：", {5, 48, 90, 15});
  Label4 = NewLabel(TabSheet1, "Label4", "发信人姓名：", {5, 168, 90, 15});
  Label5 = NewLabel(TabSheet1, "Label5", "发信人地址：", {5, 120, 90, 15});
  Label6 = NewLabel(TabSheet1, "Label6", "发信人邮编：", {5, 144, 90, 15});
  EdName1 = NewEdit(TabSheet1, "EdName1", {88, 64, 121, 23});
  EdAddr1 = NewEdit(TabSheet1, "EdAddr1", {88, 16, 513, 23});
  EdPostcode1 = NewEdit(TabSheet1, "EdPostcode1", {88, 40, 121, 23});
  EdName2 = NewEdit(TabSheet1, "EdName2", {88, 160, 121, 23});
  EdAddr2 = NewEdit(TabSheet1, "EdAddr2", {88, 112, 513, 23});
  EdPostcode2 = NewEdit(TabSheet1, "EdPostcode2", {88, 136, 121, 23});
  BtnPrint = NewButton(TabSheet1, "BtnPrint", "打印", {152, 208, 75, 25});
  BtnPrint->setIcon(Glyph("print"));
  BtnPrint->setFont(WindowFont());
  QPalette red = BtnPrint->palette();
  red.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  red.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
  BtnPrint->setPalette(red);
  BtnExit = NewButton(TabSheet1, "BtnExit", "退出", {384, 208, 75, 25});
  BtnExit->setIcon(Glyph("exit"));

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  PageControl1->addTab(TabSheet2, QString::fromUtf8("信封格式"));
  Label7 = NewLabel(TabSheet2, "Label7", "信封长度：", {24, 32, 75, 15});
  Label8 = NewLabel(TabSheet2, "Label8", "信封宽度：", {24, 56, 75, 15});
  Label10 = NewLabel(TabSheet2, "Label10", "以下单位均为：毫米", {24, 5, 135, 15});
  Label11 = NewLabel(TabSheet2, "Label11", "收信邮编左边距：", {24, 96, 120, 15});
  Label12 = NewLabel(TabSheet2, "Label12", "收信邮编上边距：", {24, 120, 120, 15});
  Label13 = NewLabel(TabSheet2, "Label13", "收信邮编字间距：", {24, 144, 120, 15});
  Label9 = NewLabel(TabSheet2, "Label9", "收信邮编字高：", {24, 168, 105, 15});
  Label14 = NewLabel(TabSheet2, "Label14", "收信地址左边距：", {24, 200, 120, 15});
  Label15 = NewLabel(TabSheet2, "Label15", "收信地址上边距：", {24, 216, 120, 15});
  Label16 = NewLabel(TabSheet2, "Label16", "发信地址左边距：", {328, 96, 120, 15});
  Label17 = NewLabel(TabSheet2, "Label17", "发信地址上边距：", {328, 120, 120, 15});
  Label18 = NewLabel(TabSheet2, "Label18", "发信邮编左边距：", {328, 152, 120, 15});
  Label19 = NewLabel(TabSheet2, "Label19", "发信邮编上边距：", {328, 176, 120, 15});
  // A lowered line along the bottom edge of its box.
  Bevel1 = new QFrame(TabSheet2);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(16, 72, 577, 9);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setFrameRect({0, 7, 577, 2});
  EdEnvelopeLength = NewEdit(TabSheet2, "EdEnvelopeLength", {144, 24, 121, 23});
  EdEnvelopeWidth = NewEdit(TabSheet2, "EdEnvelopeWidth", {144, 48, 121, 23});
  EdPostcode1Left = NewEdit(TabSheet2, "EdPostcode1Left", {144, 88, 121, 23});
  EdPostcode1Up = NewEdit(TabSheet2, "EdPostcode1Up", {144, 112, 121, 23});
  EdPostcode1Gap = NewEdit(TabSheet2, "EdPostcode1Gap", {144, 136, 121, 23});
  EdPostcode1Height = NewEdit(TabSheet2, "EdPostcode1Height", {144, 160, 121, 23});
  EdAddr1Left = NewEdit(TabSheet2, "EdAddr1Left", {144, 192, 121, 23});
  EdAddr1Up = NewEdit(TabSheet2, "EdAddr1Up", {144, 216, 121, 23});
  EdAddr2Left = NewEdit(TabSheet2, "EdAddr2Left", {448, 88, 121, 23});
  EdAddr2Up = NewEdit(TabSheet2, "EdAddr2Up", {448, 112, 121, 23});
  EdPostcode2Left = NewEdit(TabSheet2, "EdPostcode2Left", {448, 144, 121, 23});
  EdPostcode2Up = NewEdit(TabSheet2, "EdPostcode2Up", {448, 168, 121, 23});
  BtnAutoLeft = NewButton(TabSheet2, "BtnAutoLeft", "自动设置边距", {328, 48, 97, 25});

  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  MainMenu1->setNativeMenuBar(false);
  auto* menuStyle = new MenuBarStyle;
  menuStyle->setParent(MainMenu1);
  MainMenu1->setStyle(menuStyle);
  setMenuBar(MainMenu1);
  N1 = new QAction(Picture("menu-print"), QString::fromUtf8("打印(&P)"), this);
  N1->setObjectName("N1");
  MainMenu1->addAction(N1);
  X1 = new QAction(Picture("menu-exit"), QString::fromUtf8("退出(&X)"), this);
  X1->setObjectName("X1");
  MainMenu1->addAction(X1);

  // The tab strip first, then each page's controls; Qt skips the hidden page.
  QWidget* const tabOrder[] = {
      PageControl1->tabBar(),
      EdName1,
      EdAddr1,
      EdPostcode1,
      EdName2,
      EdAddr2,
      EdPostcode2,
      BtnPrint,
      BtnExit,
      EdEnvelopeLength,
      EdEnvelopeWidth,
      EdPostcode1Left,
      EdPostcode1Up,
      EdPostcode1Gap,
      EdPostcode1Height,
      EdAddr1Left,
      EdAddr1Up,
      EdAddr2Left,
      EdAddr2Up,
      EdPostcode2Left,
      EdPostcode2Up,
      BtnAutoLeft,
  };
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }

  // The client area is the page control's 620 by 280 below the menu bar.
  move(269, 175);
  resize(620, MainMenu1->sizeHint().height() + 280);

  OnCreate = [this](QObject* sender) { FormCreate(sender); };
  OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
  Bind(N1, &QAction::triggered, this, &TForm1::N1Click);
  Bind(X1, &QAction::triggered, this, &TForm1::X1Click);
  Bind(BtnAutoLeft, &QPushButton::clicked, this, &TForm1::BtnAutoLeftClick);
  Bind(BtnPrint, &QPushButton::clicked, this, &TForm1::BtnPrintClick);
  Bind(BtnExit, &QPushButton::clicked, this, &TForm1::BtnExitClick);
}

void TForm1::FormCreate(QObject*) {
  setWindowTitle(QString::fromStdString(FromTexts(AppTitle)));
  const Application& application = Application::Instance();
  AppPath = AppPathOf(application.ExeName());
  std::vector<std::string> argv = application.Arguments();
  argv.insert(argv.begin(), application.ExeName());
  IniFileName = ChooseIniFileName(AppPath, argv);
  LoadSettings(IniFileName);
}

void TForm1::FormDestroy(QObject*) { SaveSettings(IniFileName); }

void TForm1::X1Click(QObject*) { close(); }

void TForm1::N1Click(QObject*) { PrintCommand(ReadFields(*this), ShowPrompt, CalibrationFrom(IniFileName)); }

void TForm1::BtnAutoLeftClick(QObject*) {
  EnvelopeFields fields = ReadFields(*this);
  AutoMarginsCommand(fields, ShowPrompt);
  WriteFields(*this, fields);
}

void TForm1::BtnPrintClick(QObject*) { N1->trigger(); }

void TForm1::BtnExitClick(QObject*) { X1->trigger(); }

void TForm1::LoadSettings(const Texts& fileName) {
  const auto stored = ReadSettings(fileName);
  if (!stored) return;
  WriteFields(*this, stored->fields);
  const std::vector<ScreenRect> screens = UsableScreens();
  const WindowPosition position = PlaceWindow(stored->position, kOuterSize, screens);
  move(position.left, position.top);
  // The default place stays as reckoned; a saved one is placed again once
  // the window's real frame is known.
  if (position != PlaceWindow({}, kOuterSize, screens)) savedPlace_ = stored->position;
}

void TForm1::SaveSettings(const Texts& fileName) {
  // A maximised or full-screen window is saved where it comes back to; its
  // frame may be thinner now than it will be then.
  QPoint place = pos();
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) place = normalGeometry().topLeft() - normalFrame_;
  quillora::SaveSettings(fileName, ReadFields(*this), place.x(), place.y());
}

bool TForm1::event(QEvent* event) {
  const bool result = Form::event(event);
  if (event->type() == QEvent::Show && savedPlace_) windowHandle()->installEventFilter(this);
  constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
  if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !(windowState() & kNotNormal)) {
    normalFrame_ = geometry().topLeft() - pos();
  }
  return result;
}

// Only once the window manager has framed the window is its outer size
// known; the saved place is then placed again with it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() && savedPlace_) {
    watched->removeEventFilter(this);
    const QRect frame = windowHandle()->frameGeometry();
    const WindowPosition position = PlaceWindow(*savedPlace_, {frame.width(), frame.height()}, UsableScreens());
    savedPlace_.reset();
    if (QPoint(position.left, position.top) != frame.topLeft()) move(position.left, position.top);
  }
  return Form::eventFilter(watched, event);
}

EnvelopeFields ReadFields(const TForm1& form) {
  EnvelopeFields fields;
  for (const FieldKey& field : kFieldKeys) fields.*field.member = TextOf(form, FieldEdit(form, field));
  return fields;
}

void WriteFields(TForm1& form, const EnvelopeFields& fields) {
  for (const FieldKey& field : kFieldKeys) {
    QLineEdit& edit = FieldEdit(form, field);
    const Texts& text = fields.*field.member;
    if (TextOf(form, edit) != text) edit.setText(QString::fromStdString(FromTexts(text)));
    form.givenTexts[&edit] = {text, edit.text()};
  }
}

}  // namespace quillora
