#include "app/form1.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#include <QDir>
#include <QTemporaryFile>

#include "app/calibration/calibration_dialog.h"
#include "app/contacts/address_book_window.h"
#include "app/country_dialog.h"
#include "app/lists/list_window.h"
#include "app/menu_bar_style.h"
#include "app/preview/preview_dock.h"
#include "app/printer_dialog.h"
#include "app/printer_watch.h"
#include "app/unit1.h"
#include "app/vertical/vertical_dialog.h"
#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/contacts/contact_list.h"
#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/name_word.h"
#include "core/printing/print_command.h"
#include "core/settings/settings.h"
#include "core/settings/settings_path.h"
#include "core/settings/vertical_sections.h"
#include "fonts/song_faces.h"
#include "platform/application/application.h"
#include "platform/application/catalog.h"
#include "platform/contacts/contact_store.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/page_check.h"
#include "platform/scheduler/destinations.h"
#include "platform/scheduler/scheduler_link.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {
namespace {

// The window's layout, in pixels. Before the window is first shown the
// window manager's frame is unknown, so the default place is reckoned with
// the outer size as designed.
constexpr QPoint kDefaultPlace{269, 175};
constexpr QSize kPagesSize{620, 280};
constexpr PixelSize kOuterSize{628, 326};

// Each field's label and edit on the field's page, in field order.
struct FieldPlace {
  std::string_view key;
  QLabel* TForm1::*label;
  const char* labelName;
  QRect labelBounds;
  QRect editBounds;
};
#define QUILLORA_LABEL(member) &TForm1::member, #member
constexpr FieldPlace kFieldPlaces[] = {
    {"Name1", QUILLORA_LABEL(Label1), {5, 72, 90, 15}, {88, 64, 121, 23}},
    {"Addr1", QUILLORA_LABEL(Label2), {5, 24, 90, 15}, {88, 16, 513, 23}},
    {"Postcode1", QUILLORA_LABEL(Label3), {5, 48, 90, 15}, {88, 40, 121, 23}},
    {"Name2", QUILLORA_LABEL(Label4), {5, 168, 90, 15}, {88, 160, 121, 23}},
    {"Addr2", QUILLORA_LABEL(Label5), {5, 120, 90, 15}, {88, 112, 513, 23}},
    {"Postcode2", QUILLORA_LABEL(Label6), {5, 144, 90, 15}, {88, 136, 121, 23}},
    {"EnvelopeLength", QUILLORA_LABEL(Label7), {24, 32, 75, 15}, {144, 24, 121, 23}},
    {"EnvelopeWidth", QUILLORA_LABEL(Label8), {24, 56, 75, 15}, {144, 48, 121, 23}},
    {"Postcode1Left", QUILLORA_LABEL(Label11), {24, 96, 120, 15}, {144, 88, 121, 23}},
    {"Postcode1Up", QUILLORA_LABEL(Label12), {24, 120, 120, 15}, {144, 112, 121, 23}},
    {"Postcode1Gap", QUILLORA_LABEL(Label13), {24, 144, 120, 15}, {144, 136, 121, 23}},
    {"Postcode1Height", QUILLORA_LABEL(Label9), {24, 168, 105, 15}, {144, 160, 121, 23}},
    {"Addr1Left", QUILLORA_LABEL(Label14), {24, 200, 120, 15}, {144, 192, 121, 23}},
    {"Addr1Up", QUILLORA_LABEL(Label15), {24, 216, 120, 15}, {144, 216, 121, 23}},
    {"Addr2Left", QUILLORA_LABEL(Label16), {328, 96, 120, 15}, {448, 88, 121, 23}},
    {"Addr2Up", QUILLORA_LABEL(Label17), {328, 120, 120, 15}, {448, 112, 121, 23}},
    {"Postcode2Left", QUILLORA_LABEL(Label18), {328, 152, 120, 15}, {448, 144, 121, 23}},
    {"Postcode2Up", QUILLORA_LABEL(Label19), {328, 176, 120, 15}, {448, 168, 121, 23}},
};
#undef QUILLORA_LABEL

// The rest of the first page, then of the second.
constexpr QRect kBtnPrintBounds{152, 208, 75, 25};
constexpr QRect kBtnExitBounds{384, 208, 75, 25};
constexpr QRect kLabel10Bounds{24, 5, 135, 15};
constexpr QRect kBevel1Bounds{16, 72, 577, 9};
constexpr QRect kBtnAutoLeftBounds{328, 48, 97, 25};
constexpr QRect kBtnPostalLayoutBounds{432, 48, 121, 25};

// Each field's member and edit, in field order.
struct FieldEdit {
  std::string_view key;
  Texts EnvelopeFields::*member;
  QLineEdit* TForm1::*edit;
};
#define QUILLORA_FIELD_EDIT(name, kind, label) {#name, &EnvelopeFields::name, &TForm1::Ed##name},
constexpr FieldEdit kFieldEdits[] = {QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_EDIT)};
#undef QUILLORA_FIELD_EDIT

constexpr bool PlacedInFieldOrder() {
  if (std::size(kFieldPlaces) != std::size(kFieldEdits)) return false;
  for (std::size_t i = 0; i < std::size(kFieldEdits); ++i) {
    if (kFieldPlaces[i].key != kFieldEdits[i].key) return false;
  }
  return true;
}
static_assert(PlacedInFieldOrder(), "every field placed once, in field order");

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), text.size()); }

// The Windows Song face at a character height of 15 pixels. Qt has no
// character sets; the face it is mapped to is the simplified Chinese one.
QFont WindowFont() {
  QFont font(Utf8(kSongWindowsName));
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

QLabel* NewLabel(QWidget* page, const char* name, const QString& text, const QRect& bounds) {
  return Placed(new QLabel(text, page), name, bounds);
}

QPushButton* NewButton(QWidget* page, const char* name, const char* caption, const QRect& bounds) {
  return Placed(new QPushButton(QString::fromUtf8(caption), page), name, bounds);
}

QWidget* NewPage(QTabWidget* pages, const char* name, const char* title) {
  auto* page = new QWidget;
  page->setObjectName(name);
  pages->addTab(page, QString::fromUtf8(title));
  return page;
}

// The texts are on the first page, the numbers on the second.
QWidget* PageOf(const TForm1& form, const FieldKey& field) {
  return field.kind == FieldKind::kText ? form.TabSheet1 : form.TabSheet2;
}

// The pages with the fields, each labelled with its Chinese name, and the
// buttons. Every label is made before the edits, which cover a label's end.
void MakePages(TForm1& form) {
  form.PageControl1 = new QTabWidget(&form);
  form.PageControl1->setObjectName("PageControl1");
  form.setCentralWidget(form.PageControl1);
  form.TabSheet1 = NewPage(form.PageControl1, "TabSheet1", "信封文字");
  form.TabSheet2 = NewPage(form.PageControl1, "TabSheet2", "信封格式");

  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const FieldPlace& place = kFieldPlaces[i];
    const QString text = Utf8(kFieldKeys[i].name) + u'：';
    form.*place.label = NewLabel(PageOf(form, kFieldKeys[i]), place.labelName, text, place.labelBounds);
  }
  form.Label10 = NewLabel(form.TabSheet2, "Label10", QString::fromUtf8("以下单位均为：毫米"), kLabel10Bounds);
  // A lowered line along the bottom edge of its box.
  form.Bevel1 = Placed(new QFrame(form.TabSheet2), "Bevel1", kBevel1Bounds);
  form.Bevel1->setFrameShape(QFrame::HLine);
  form.Bevel1->setFrameShadow(QFrame::Sunken);
  form.Bevel1->setFrameRect({0, kBevel1Bounds.height() - 2, kBevel1Bounds.width(), 2});
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    auto* edit = new QLineEdit(PageOf(form, kFieldKeys[i]));
    edit->setObjectName("Ed" + Utf8(kFieldEdits[i].key));
    edit->setGeometry(kFieldPlaces[i].editBounds);
    edit->setMaxLength(std::numeric_limits<int>::max());
    form.*kFieldEdits[i].edit = edit;
  }

  form.BtnPrint = NewButton(form.TabSheet1, "BtnPrint", "打印", kBtnPrintBounds);
  form.BtnPrint->setIcon(Glyph("print"));
  form.BtnPrint->setFont(WindowFont());
  QPalette red = form.BtnPrint->palette();
  red.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
  red.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
  form.BtnPrint->setPalette(red);
  form.BtnExit = NewButton(form.TabSheet1, "BtnExit", "退出", kBtnExitBounds);
  form.BtnExit->setIcon(Glyph("exit"));
  form.BtnAutoLeft = NewButton(form.TabSheet2, "BtnAutoLeft", "自动设置边距", kBtnAutoLeftBounds);
  form.BtnPostalLayout = Placed(new QPushButton(WindowText("Margins for the post office"), form.TabSheet2),
                                "BtnPostalLayout", kBtnPostalLayoutBounds);
  form.BtnPostalLayout->setToolTip(
      WindowText("Positions that keep the post office's machine-reading and barcode zones clear"));
}

// Two commands with their pictures, drawn beside their captions, and the
// choice of printer after them.
void MakeMenu(TForm1& form) {
  form.MainMenu1 = new QMenuBar(&form);
  form.MainMenu1->setObjectName("MainMenu1");
  form.MainMenu1->setNativeMenuBar(false);
  auto* menuStyle = new MenuBarStyle;
  menuStyle->setParent(form.MainMenu1);
  form.MainMenu1->setStyle(menuStyle);
  form.setMenuBar(form.MainMenu1);
  form.N1 = new QAction(Picture("menu-print"), QString::fromUtf8("打印(&P)"), &form);
  form.N1->setObjectName("N1");
  form.MainMenu1->addAction(form.N1);
  form.X1 = new QAction(Picture("menu-exit"), QString::fromUtf8("退出(&X)"), &form);
  form.X1->setObjectName("X1");
  form.MainMenu1->addAction(form.X1);
  form.R1 = new QAction(WindowText("P&rinter…"), &form);
  form.R1->setObjectName("R1");
  form.MainMenu1->addAction(form.R1);
  form.O1 = form.MainMenu1->addMenu(WindowText("&Options"));
  form.O1->setObjectName("O1");
  form.D1 = form.O1->addAction(WindowText("Print the &notice line"));
  form.D1->setObjectName("D1");
  form.D1->setCheckable(true);
  form.D1->setChecked(true);
  form.G1 = form.O1->addAction(WindowText("Check for the post office's &machines"));
  form.G1->setObjectName("G1");
  form.G1->setCheckable(true);
  form.G1->setChecked(true);
  form.G1->setToolTip(WindowText(
      "Warns of texts in the post office's machine-reading and barcode zones and of a postcode of another province"));
  form.W1 = form.O1->addMenu(WindowText("&Word after the name"));
  form.W1->setObjectName("W1");
  auto* words = new QActionGroup(form.W1);
  for (std::size_t i = 0; i < kNameWords.size(); ++i) {
    const std::string_view word = kNameWords[i];
    QAction* choice = form.W1->addAction(word.empty() ? WindowText("(none)") : Utf8(word));
    choice->setObjectName("W1_" + QString::number(i));
    choice->setCheckable(true);
    choice->setData(Utf8(word));
    choice->setChecked(word == kDefaultNameWord);
    words->addAction(choice);
  }
  form.I1 = form.O1->addAction(WindowText("&International envelope"));
  form.I1->setObjectName("I1");
  form.I1->setCheckable(true);
  form.K1 = form.O1->addAction(WindowText("&Countries…"));
  form.K1->setObjectName("K1");
  // Not saved: a vertical envelope is chosen for the letter at hand.
  form.T1 = form.O1->addAction(WindowText("Write &top to bottom"));
  form.T1->setObjectName("T1");
  form.T1->setCheckable(true);
  form.U1 = form.O1->addAction(WindowText("Vertical &positions…"));
  form.U1->setObjectName("U1");
  form.U1->setEnabled(false);
  QObject::connect(form.T1, &QAction::toggled, form.U1, &QAction::setEnabled);
  // The list and the book together, so that every menu stays in sight on
  // the window's 620 pixels.
  form.A1 = form.MainMenu1->addMenu(WindowText("&Addresses"));
  form.A1->setObjectName("A1");
  form.L1 = new QAction(WindowText("Address &list…"), &form);
  form.L1->setObjectName("L1");
  form.A1->addAction(form.L1);
  form.B1 = new QAction(WindowText("Address &book…"), &form);
  form.B1->setObjectName("B1");
  form.A1->addAction(form.B1);
}

void MakeStatusBar(TForm1& form) {
  form.StatusBar1 = new QStatusBar(&form);
  form.StatusBar1->setObjectName("StatusBar1");
  form.StatusBar1->setSizeGripEnabled(false);
  // Sized with a text as it will show, once the scheduler has been asked.
  form.StatusPrinter = new QLabel(WindowText("Printer: "), form.StatusBar1);
  form.StatusPrinter->setObjectName("StatusPrinter");
  form.StatusBar1->addWidget(form.StatusPrinter);
  form.StatusJob = new StatusLine(form.StatusBar1);
  form.StatusJob->setObjectName("StatusJob");
  form.StatusBar1->addWidget(form.StatusJob, 1);
  form.setStatusBar(form.StatusBar1);
}

// The chosen printer, or the default one now; empty when there is none or
// the scheduler cannot be reached, for the printer object to tell why.
std::string PrinterToUse(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  try {
    if (const auto found = FindDestination({})) return found->name;
  } catch (const Exception&) {
  }
  return {};
}

// The standard sizes by name, each filling the envelope's length and width
// and the automatic positions, as quillora-print --size does.
void MakeSizesMenu(TForm1& form) {
  form.S1 = form.MainMenu1->addMenu(WindowText("&Size"));
  form.S1->setObjectName("S1");
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    QAction* choice = form.S1->addAction(
        WindowText("%1 (%2 x %3 mm)", {size.name, std::to_string(size.length), std::to_string(size.width)}));
    choice->setObjectName("S1" + Utf8(size.name));
    QObject::connect(choice, &QAction::triggered, &form,
                     [&form, size] { Application::Guard([&] { form.TakeSize(size); }); });
  }
}

// The preview beside the pages, laid out again when a field changes, and
// its menu toggle.
void MakePreview(TForm1& form, std::function<PreviewSource()> source) {
  form.Preview1 = new PreviewDock(std::move(source), &form);
  form.V1 = new QAction(WindowText("Pre&view"), &form);
  form.V1->setObjectName("V1");
  form.V1->setCheckable(true);
  form.V1->setChecked(true);
  form.MainMenu1->addAction(form.V1);
  QObject::connect(form.V1, &QAction::toggled, form.Preview1, &QWidget::setVisible);
  form.Preview1->onClosed = [&form] { form.V1->setChecked(false); };
  for (QLineEdit* edit : form.findChildren<QLineEdit*>()) {
    QObject::connect(edit, &QLineEdit::textChanged, form.Preview1, &PreviewDock::Schedule);
  }
  QObject::connect(form.D1, &QAction::toggled, form.Preview1, &PreviewDock::Schedule);
  QObject::connect(form.G1, &QAction::toggled, form.Preview1, &PreviewDock::Schedule);
  QObject::connect(form.W1, &QMenu::triggered, form.Preview1, &PreviewDock::Schedule);
  QObject::connect(form.I1, &QAction::toggled, form.Preview1, &PreviewDock::Schedule);
  QObject::connect(form.T1, &QAction::toggled, form.Preview1, &PreviewDock::Schedule);
  // Stationery written top to bottom is addressed at home: one or the other.
  QObject::connect(form.T1, &QAction::toggled, form.I1, [abroad = form.I1](bool down) {
    if (down) abroad->setChecked(false);
  });
  QObject::connect(form.I1, &QAction::toggled, form.T1, [down = form.T1](bool abroad) {
    if (abroad) down->setChecked(false);
  });
}

// The tab strip first, then each page's fields in field order and its
// buttons; Qt skips the hidden page.
void OrderTabs(TForm1& form) {
  std::vector<QWidget*> order = {form.PageControl1->tabBar()};
  const auto addFields = [&](const QWidget* page) {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (PageOf(form, kFieldKeys[i]) == page) order.push_back(form.*kFieldEdits[i].edit);
    }
  };
  addFields(form.TabSheet1);
  order.insert(order.end(), {form.BtnPrint, form.BtnExit});
  addFields(form.TabSheet2);
  order.insert(order.end(), {form.BtnAutoLeft, form.BtnPostalLayout});
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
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
  // The dialogs and boxes it opens in the same face.
  QApplication::setFont(WindowFont());
  MakePages(*this);
  MakeMenu(*this);
  MakeStatusBar(*this);
  // The printer object is the application's one: its jobs go one at a time.
  printing_.setMaxThreadCount(1);
  watch_ = new PrinterWatch(this, leaving_.get_token());
  watch_->changed = [this] { PrinterStateChanged(); };
  MakePreview(*this, [this] {
    return PreviewSource{AddressedFields(),   watch_->InUse(),
                         IniFileName,         D1->isChecked() ? NoticeLine::kPrinted : NoticeLine::kLeftOut,
                         ChosenPostalCheck(), ChosenNameWord(),
                         ChosenAddressing(),  T1->isChecked() ? Writing::kDown : Writing::kAcross};
  });
  Preview1->stop = leaving_.get_token();
  C1 = new QAction(WindowText("&Calibrate…"), this);
  C1->setObjectName("C1");
  MainMenu1->addAction(C1);
  MakeSizesMenu(*this);
  // Qt reckons a menu of captions with mnemonics in this face narrower than
  // it draws them, and cuts them: each is made as wide as its longest one.
  for (QMenu* menu : MainMenu1->findChildren<QMenu*>()) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
      const QFontMetrics metrics = menu->fontMetrics();
      int widest = 0;
      for (const QAction* action : menu->actions()) {
        widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, action->text()).width());
      }
      menu->setMinimumWidth(widest + 3 * metrics.height());
    });
  }
  feedback_ = new JobFeedback(StatusJob, this);
  OrderTabs(*this);
  // The client area is the pages between the menu bar and the status bar.
  move(kDefaultPlace);
  resize(kPagesSize.width(), MainMenu1->sizeHint().height() + kPagesSize.height() + StatusBar1->sizeHint().height());

  OnCreate = [this](QObject* sender) { FormCreate(sender); };
  OnDestroy = [this](QObject* sender) { FormDestroy(sender); };
  Bind(N1, &QAction::triggered, this, &TForm1::N1Click);
  Bind(X1, &QAction::triggered, this, &TForm1::X1Click);
  Bind(R1, &QAction::triggered, this, &TForm1::R1Click);
  Bind(C1, &QAction::triggered, this, &TForm1::C1Click);
  Bind(L1, &QAction::triggered, this, &TForm1::L1Click);
  Bind(B1, &QAction::triggered, this, &TForm1::B1Click);
  Bind(K1, &QAction::triggered, this, &TForm1::K1Click);
  Bind(U1, &QAction::triggered, this, &TForm1::U1Click);
  Bind(BtnAutoLeft, &QPushButton::clicked, this, &TForm1::BtnAutoLeftClick);
  Bind(BtnPostalLayout, &QPushButton::clicked, this, &TForm1::BtnPostalLayoutClick);
  Bind(BtnPrint, &QPushButton::clicked, this, &TForm1::BtnPrintClick);
  Bind(BtnExit, &QPushButton::clicked, this, &TForm1::BtnExitClick);
}

TForm1::~TForm1() {
  // A job being sent ends, sent or abandoned, while the window it came from
  // is still whole; abandoned, it ends within a few seconds. The questions
  // still out give up too, as the program's end waits for them.
  leaving_.request_stop();
  printing_.waitForDone();
}

void TForm1::FormCreate(QObject*) {
  setWindowTitle(QString::fromStdString(FromTexts(AppTitle)));
  const Application& application = Application::Instance();
  AppPath = AppPathOf(application.ExeName());
  std::vector<std::string> argv = application.Arguments();
  argv.insert(argv.begin(), application.ExeName());
  IniFileName = ChooseIniFileName(AppPath, argv);
  LoadSettings(IniFileName);
  watch_->AskNow(PrinterWatch::kFirstPatience);
  ShowPrinterState();
}

void TForm1::FormDestroy(QObject*) { SaveSettings(IniFileName); }

void TForm1::X1Click(QObject*) { close(); }

void TForm1::N1Click(QObject*) { PrintPage(false); }

bool TForm1::PrintPage(bool testPage) {
  // One job at a time; the calibration's test page waits its turn too.
  if (sending_) return false;
  const std::string chosen = chosenPrinter_;
  const std::optional<std::string> given = givenPrinter_;
  const EnvelopeFields fields = AddressedFields();
  const CalibrationLookup calibration = CalibrationFrom(IniFileName);
  PrintChoices choices;
  choices.notice = D1->isChecked() ? NoticeLine::kPrinted : NoticeLine::kLeftOut;
  choices.nameWord = ChosenNameWord();
  choices.addressing = ChosenAddressing();
  choices.writing = T1->isChecked() ? Writing::kDown : Writing::kAcross;
  // The test page has none of the envelope's texts to warn of.
  if (!testPage) {
    choices.laidOut = [feedback = feedback_, postal = ChosenPostalCheck()](const EnvelopePage& page) {
      feedback->PageWarnings(CheckPage(page, postal));
    };
  }
  choices.testPage = testPage;
  sending_ = true;
  sendOver_ = false;
  sendFollowUp_ = feedback_->FollowUp();
  sendFollowUp_.stop = leaving_.get_token();
  BtnPrint->setEnabled(false);
  N1->setEnabled(false);
  feedback_->Begin();

  // Sent from a thread of its own, so that a scheduler that does not answer
  // leaves the window working; its state is asked with it.
  struct Sent {
    PrinterWatch::State state;
    std::vector<Texts> prompts;
    std::exception_ptr failure;
  };
  QFuture<Sent> sending =
      OnSchedulerThread(&printing_, [this, chosen, given, fields, calibration, choices, stop = leaving_.get_token()] {
        Sent sent;
        try {
          sent.state = PrinterWatch::Ask(chosen, stop);
          if (stop.stop_requested()) throw JobAbandoned();
          sendTo_ = !chosen.empty() ? chosen : sent.state.printer ? sent.state.printer->name : std::string();
          if (given && *given != sendTo_) ReleasePrinter();
          PrintCommand(
              fields, [&sent](const Texts& message) { sent.prompts.push_back(message); }, calibration, choices);
        } catch (...) {
          sent.failure = std::current_exception();
        }
        return sent;
      });
  // The event loop goes on meanwhile: Print returns once the job is handed
  // over, as a test page's caller expects, and the window never freezes.
  auto answer = std::make_shared<std::optional<Sent>>();
  QEventLoop waiting;
  const QPointer<QEventLoop> loop(&waiting);
  WhenAnswered(this, sending, [this, answer, loop](const Sent& sent) {
    *answer = sent;
    sendOver_ = true;
    // Nothing is being sent any more to ask about.
    if (leaveBox_) leaveBox_->reject();
    if (loop) loop->quit();
  });
  waiting.exec();
  // Left because the program ends; the job's thread is waited for then.
  if (!*answer) return false;
  sending_ = false;
  BtnPrint->setEnabled(true);
  N1->setEnabled(true);
  const Sent& sent = **answer;
  if (sent.state.answered && chosen == watch_->Chosen()) watch_->Know(sent.state);
  feedback_->Queue(sent.state.reached ? sent.state.printer : std::nullopt);
  for (const Texts& prompt : sent.prompts) ShowPrompt(prompt);
  feedback_->End(static_cast<bool>(sent.failure));
  ShowPrinterInUse();
  // Left once sent, as the user asked; a job that was not stays to be seen.
  if (std::exchange(closeWhenSent_, false) && !sent.failure && sent.prompts.empty()) {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  if (sent.failure) std::rethrow_exception(sent.failure);
  return sent.prompts.empty();
}

void TForm1::closeEvent(QCloseEvent* event) {
  const bool busy = sending_ && !sendOver_;
  if (busy && !Application::Instance().Ending()) {
    // Asked once; a second close meanwhile waits for that answer.
    if (leaveBox_ || !LeaveWhileSending()) return event->ignore();
  }
  if (sending_ && !sendOver_) leaving_.request_stop();
  Form::closeEvent(event);
}

bool TForm1::LeaveWhileSending() {
  QMessageBox box(QMessageBox::Question, windowTitle(),
                  WindowText("A job is still being sent to the printer. Leaving now abandons it, and it is not "
                             "printed."),
                  QMessageBox::NoButton, this);
  box.setObjectName("LeaveBox");
  QPushButton* wait = box.addButton(WindowText("Exit once it is sent"), QMessageBox::AcceptRole);
  wait->setObjectName("BtnExitWhenSent");
  QPushButton* abandon = box.addButton(WindowText("Abandon it and exit"), QMessageBox::DestructiveRole);
  abandon->setObjectName("BtnAbandon");
  QPushButton* stay = box.addButton(WindowText("Stay"), QMessageBox::RejectRole);
  stay->setObjectName("BtnStay");
  box.setDefaultButton(wait);
  box.setEscapeButton(stay);
  leaveBox_ = &box;
  box.exec();
  leaveBox_ = nullptr;
  // The job was sent or failed meanwhile: Print says which, and the window
  // stays for it. At the session's end nothing is asked.
  if (sendOver_) return Application::Instance().Ending();
  if (box.clickedButton() == wait) closeWhenSent_ = true;
  return box.clickedButton() == abandon || Application::Instance().Ending();
}

void TForm1::R1Click(QObject*) {
  PrinterDialog dialog(chosenPrinter_, this);
  // Listed off the window's thread: the dialog opens at once, saying it
  // looks for the printers, and lists them when the scheduler answers.
  using Listed = std::pair<std::vector<Destination>, std::string>;
  QFuture<Listed> listing = OnSchedulerThread([stop = leaving_.get_token()]() -> Listed {
    try {
      return {ListDestinations(stop), {}};
    } catch (const Exception& failure) {
      return {{}, failure.what()};
    }
  });
  WhenAnswered(&dialog, listing, [&dialog](const Listed& listed) {
    if (listed.second.empty()) {
      dialog.Fill(listed.first);
    } else {
      dialog.Unreachable(listed.second);
    }
  });
  if (dialog.exec() != QDialog::Accepted) return;
  ChoosePrinter(dialog.Choice());
  // Kept at once, with the window's settings, so that neither a crash nor a
  // calibration stored meanwhile finds the file without them.
  SaveSettings(IniFileName);
}

void TForm1::C1Click(QObject*) {
  CalibrationDialog dialog({watch_->InUse(), IniFileName, ReadFields(*this), [this] { return PrintPage(true); }}, this);
  // Whatever was stored, the preview shows the printer as it is now.
  dialog.exec();
  Preview1->Schedule();
}

void TForm1::L1Click(QObject*) { OpenListWindow({}); }

EnvelopeFields TForm1::AddressedFields() const {
  EnvelopeFields fields = ReadFields(*this);
  fields.Country1 = country1_;
  fields.Country2 = country2_;
  // Read at each use, so that both programs' changes to the file show.
  if (T1->isChecked()) fields.verticalPositions = KeptVerticalPositionsFor(IniFileName, fields);
  return fields;
}

Addressing TForm1::ChosenAddressing() const {
  return I1->isChecked() ? Addressing::kInternational : Addressing::kDomestic;
}

void TForm1::K1Click(QObject*) {
  if (!AskCountries(this, country1_, country2_)) return;
  // Asking for the countries means an envelope abroad.
  I1->setChecked(true);
  Preview1->Schedule();
}

void TForm1::U1Click(QObject*) {
  VerticalDialog dialog(IniFileName, ReadFields(*this), this);
  dialog.exec();
  Preview1->Schedule();
}

void TForm1::B1Click(QObject*) {
  auto book = OpenAddressBook(IniFileName);
  if (auto* refused = std::get_if<std::string>(&book)) throw Exception(*refused);
  AddressBookUse use;
  use.fillRecipient = [this](const Contact& c) {
    EdName1->setText(QString::fromStdString(c.name));
    EdAddr1->setText(QString::fromStdString(c.address));
    EdPostcode1->setText(QString::fromStdString(c.postcode));
    ChooseNameWord(TextOf(c.word));
  };
  use.fillSender = [this](const Sender& c) {
    EdName2->setText(QString::fromStdString(c.name));
    EdAddr2->setText(QString::fromStdString(c.address));
    EdPostcode2->setText(QString::fromStdString(c.postcode));
  };
  // Several contacts print as an address list of the recipient's columns.
  use.printList = [this](const std::vector<Contact>& contacts) {
    QTemporaryFile list(QDir::tempPath() + "/quillora-book-XXXXXX.csv");
    if (!list.open()) throw Exception(list.errorString().toStdString());
    const QByteArray bytes = QByteArray::fromStdString(WriteRecipientList(contacts));
    if (list.write(bytes) != bytes.size() || !list.flush()) throw Exception(list.errorString().toStdString());
    OpenListWindow(list.fileName());
  };
  AddressBookWindow window(std::get<ContactStore>(std::move(book)), std::move(use), this);
  window.exec();
}

void TForm1::OpenListWindow(const QString& path) {
  ListTemplate setup{AddressedFields(), D1->isChecked() ? NoticeLine::kPrinted : NoticeLine::kLeftOut, IniFileName,
                     watch_->InUse(), nullptr};
  setup.postal = ChosenPostalCheck();
  setup.nameWord = ChosenNameWord();
  setup.addressing = ChosenAddressing();
  setup.writing = T1->isChecked() ? Writing::kDown : Writing::kAcross;
  setup.printing = &printing_;
  // The list's jobs on the printer in use, with the feed and type kept for
  // it, each job followed by the list window itself.
  setup.newPrinter = [printer = setup.printer, settings = IniFileName,
                      stop = leaving_.get_token()](JobFollowUp followUp) {
    followUp.stop = stop;
    AddStoredMedia(CalibrationFrom(settings)(printer), followUp.jobOptions);
    return std::unique_ptr<TPrinter>(std::make_unique<QtPrinter>(QtPrinterOptions{printer, {}}, std::move(followUp)));
  };
  ListWindow window(std::move(setup), this);
  if (!path.isEmpty()) window.Open(path);
  window.exec();
  ShowPrinterInUse();
}

void TForm1::ChoosePrinter(std::string printer) {
  chosenPrinter_ = std::move(printer);
  watch_->Watch(chosenPrinter_);
  ShowPrinterState();
  Preview1->Schedule();
}

std::unique_ptr<TPrinter> TForm1::NewPrinter() {
  // Made on the thread that sends the job, with what the window held when
  // it was sent.
  givenPrinter_ = sending_ ? sendTo_ : PrinterToUse(chosenPrinter_);
  // The feed and type kept for the printer, as quillora-print takes them.
  JobFollowUp followUp = sending_ ? sendFollowUp_ : feedback_->FollowUp();
  followUp.stop = leaving_.get_token();
  AddStoredMedia(CalibrationFrom(IniFileName)(*givenPrinter_), followUp.jobOptions);
  return std::make_unique<QtPrinter>(QtPrinterOptions{*givenPrinter_, {}}, std::move(followUp));
}

void TForm1::ShowPrinterInUse() {
  watch_->AskNow();
  ShowPrinterState();
}

void TForm1::ShowPrinterState() {
  const PrinterWatch::State& state = watch_->Now();
  StatusPrinter->setText(PrinterInUseText(state, watch_->Chosen(), watch_->Stalled()));
  StatusPrinter->setToolTip(QString::fromStdString(state.failure));
}

void TForm1::PrinterStateChanged() {
  ShowPrinterState();
  // Another default, a scheduler back: the preview's medium may be another.
  if (watch_->InUse() != previewPrinter_ || !watch_->Now().reached) {
    previewPrinter_ = watch_->InUse();
    Preview1->Forget();
  }
}

void TForm1::BtnAutoLeftClick(QObject*) {
  EnvelopeFields fields = ReadFields(*this);
  AutoMarginsCommand(fields, ShowPrompt);
  WriteFields(*this, fields);
}

void TForm1::BtnPostalLayoutClick(QObject*) {
  EnvelopeFields fields = ReadFields(*this);
  PostalLayoutCommand(fields, ShowPrompt);
  WriteFields(*this, fields);
}

std::string TForm1::ChosenNameWord() const {
  for (const QAction* choice : W1->actions()) {
    if (choice->isChecked()) return choice->data().toString().toStdString();
  }
  return std::string(kDefaultNameWord);
}

void TForm1::ChooseNameWord(std::string_view word) {
  for (QAction* choice : W1->actions()) {
    if (choice->data().toString().toStdString() == word) choice->setChecked(true);
  }
  Preview1->Schedule();
}

PostalCheck TForm1::ChosenPostalCheck() const { return G1->isChecked() ? PostalCheck::kOn : PostalCheck::kOff; }

void TForm1::TakeSize(const EnvelopeSize& size) {
  EnvelopeFields fields = ReadFields(*this);
  fields.EnvelopeLength = std::to_string(size.length);
  fields.EnvelopeWidth = std::to_string(size.width);
  AutoMarginsCommand(fields, ShowPrompt);
  WriteFields(*this, fields);
}

void TForm1::BtnPrintClick(QObject*) { N1->trigger(); }

void TForm1::BtnExitClick(QObject*) { X1->trigger(); }

void TForm1::LoadSettings(const Texts& fileName) {
  const auto stored = ReadSettings(fileName);
  read_ = stored;
  chosenPrinter_ = stored ? stored->windowPrinter : std::string();
  watch_->Choose(chosenPrinter_);
  D1->setChecked(!stored || stored->noticeLine);
  G1->setChecked(!stored || stored->postalCheck);
  ChooseNameWord(stored ? stored->nameWord : kDefaultNameWord);
  if (!stored) return;
  V1->setChecked(stored->previewShown);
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
  StoredSettings saved{.fields = ReadFields(*this),
                       .position = {place.x(), place.y()},
                       .windowPrinter = chosenPrinter_,
                       .previewShown = V1->isChecked(),
                       .noticeLine = D1->isChecked(),
                       .postalCheck = G1->isChecked(),
                       .nameWord = ChosenNameWord()};
  const std::vector<std::string> overridden =
      SaveChangedSettings(fileName, read_, saved.fields, place.x(), place.y(), chosenPrinter_,
                          {saved.previewShown, saved.noticeLine, saved.postalCheck, saved.nameWord});
  // A later save merges over this one.
  read_ = std::move(saved);
  if (overridden.empty()) return;
  // Said, not asked: the program is ending.
  std::string keys;
  for (const std::string& key : overridden) keys += (keys.empty() ? "" : ", ") + key;
  // Said on the terminal, in the locale's language as the help is.
  const char* const kChanged = QT_TRANSLATE_NOOP(
      "quillora-print",
      "%1: %2 had been changed by another program since this window read the file; this window's values were kept");
  const bool chinese = SimplifiedChineseLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const std::string line = chinese ? Message(kChanged, {fileName, keys})
                                   : QString::fromUtf8(kChanged)
                                         .arg(QString::fromStdString(fileName), QString::fromStdString(keys))
                                         .toStdString();
  std::fprintf(stderr, "quillora: %s\n", line.c_str());
}

bool TForm1::event(QEvent* event) {
  const bool result = Form::event(event);
  if (event->type() == QEvent::Show && savedPlace_) windowHandle()->installEventFilter(this);
  // Coming back to the window, perhaps after changing the system's printers.
  if (event->type() == QEvent::WindowActivate) ShowPrinterInUse();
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
  for (const FieldEdit& field : kFieldEdits) fields.*field.member = TextOf(form, *(form.*field.edit));
  return fields;
}

void WriteFields(TForm1& form, const EnvelopeFields& fields) {
  for (const FieldEdit& field : kFieldEdits) {
    QLineEdit& edit = *(form.*field.edit);
    const Texts& text = fields.*field.member;
    if (TextOf(form, edit) != text) edit.setText(QString::fromStdString(FromTexts(text)));
    form.givenTexts[&edit] = {text, edit.text()};
  }
}

}  // namespace quillora
