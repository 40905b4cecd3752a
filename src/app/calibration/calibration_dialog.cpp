/*
 * Builds and runs the printer calibration dialog. It starts from the calibration stored for the
 * target's printer, lets the user print the test page, type the two shifts and pick a turn, feed
 * and media type, and on OK hands them to CalibrateCommand, closing only when that stores them.
 * The feed and media type boxes first hold only Automatic and the stored keywords; the constructor
 * asks the scheduler thread for the printer's own values, and when they come Offer refills both
 * boxes and keeps what is chosen. ShowInsertion redraws the insertion picture whenever the turn or
 * feed changes, and Typed, accept and Refuse put the reason for a refused value in LabelReason.
 */
#include "app/calibration/calibration_dialog.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <QFormLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/printing/print_command.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "core/text/texts.h"
#include "platform/application/application.h"
#include "platform/paint/test_page_marks.h"
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* NewEdit(QWidget* owner, const char* name, const QString& text, const QString& placeholder = {}) {
  auto* edit = new QLineEdit(text, owner);
  edit->setObjectName(name);
  edit->setPlaceholderText(placeholder);
  return edit;
}

// A note shown only while it says something.
void Say(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

// The stored calibration to start from; none, and a note, when it cannot be
// read, so that OK replaces it.
PrinterCalibration Stored(const CalibrationTarget& target, QString& note) {
  // Without a printer there is nothing to read for, so the dialog starts from a default
  // calibration.
  if (target.printer.empty()) return {};
  try {
    return ReadCalibration(target.settingsFile, target.printer);
  } catch (const CalibrationUnreadable&) {
    // Caught ahead of the general Exception so that this case gets the note promising that OK
    // replaces the stored values.
    note = WindowText("The stored calibration cannot be read; OK replaces it with the values below.");
  } catch (const Exception&) {
    note = WindowText("The calibration stored in the settings file cannot be read.");
  }
  // Reached only after one of the two failures; the note set above is what the constructor shows
  // in red.
  return {};
}

QComboBox* NewBox(QWidget* owner, const char* name) {
  auto* box = new QComboBox(owner);
  box->setObjectName(name);
  return box;
}

// Fills box with "automatic" and the printer's values by their names, on
// keyword. A stored keyword the printer lacks stays, marked as such, so that
// OK never drops it unseen; before the printer answers (or when it cannot)
// it shows as it is.
void Fill(QComboBox* box, const std::vector<MediaValue>& values, const std::string& keyword, bool listed) {
  box->clear();
  box->addItem(WindowText("Automatic"), QString());
  for (const MediaValue& value : values) {
    // Values that share a shown name get their keyword added so they can be told apart: two
    // sources both shown as Tray, with keywords tray-1 and tray-2, become "Tray (tray-1)" and
    // "Tray (tray-2)". A value with no shown name appears as its keyword.
    const bool twin = std::count_if(values.begin(), values.end(),
                                    [&](const MediaValue& other) { return other.shown == value.shown; }) > 1;
    const QString name = value.shown.empty() ? Q(value.keyword)
                         : twin              ? WindowText("%1 (%2)", {value.shown, value.keyword})
                                             : Q(value.shown);
    box->addItem(name, Q(value.keyword));
    // The tooltip shows the keyword that would be stored.
    box->setItemData(box->count() - 1, Q(value.keyword), Qt::ToolTipRole);
  }
  int at = box->findData(Q(keyword));
  // A keyword not among the items is appended rather than lost; listed says whether the printer's
  // values are in yet, which decides whether the item is marked as unknown to the printer.
  if (at < 0) {
    box->addItem(listed ? WindowText("%1 (the printer has none of this name)", {keyword}) : Q(keyword), Q(keyword));
    at = box->count() - 1;
  }
  box->setCurrentIndex(at);
}

struct MediaListing {
  PrinterMediaValues values;
  std::string failure;
};

}  // namespace

CalibrationDialog::CalibrationDialog(CalibrationTarget target, QWidget* owner)
    : QDialog(owner), target_(std::move(target)) {
  setObjectName("CalibrationDialog");
  setWindowTitle(WindowText("Calibrate the printer"));
  // An empty printer name leaves the test page button and OK disabled, so accept is not reached
  // from OK without a printer.
  const bool printer = !target_.printer.empty();
  QString note;
  const PrinterCalibration stored = Stored(target_, note);

  LabelPrinter =
      new QLabel(printer ? WindowText("Printer: %1", {target_.printer}) : WindowText("Printer: none available"), this);
  LabelPrinter->setObjectName("LabelPrinter");
  auto* guide =
      new QLabel(WindowText("Put an envelope into the printer and print the test page. Measure how far the two "
                            "crosses lie from the envelope's left and top edges: the shift is the distance "
                            "labelled beside a cross less the distance measured. Choose 180° when "
                            "everything came out upside down."),
                 this);
  guide->setWordWrap(true);
  BtnTestPage = new QPushButton(WindowText("Print the &test page"), this);
  BtnTestPage->setObjectName("BtnTestPage");
  BtnTestPage->setEnabled(printer);
  LabelTestPage = new QLabel(this);
  LabelTestPage->setObjectName("LabelTestPage");
  LabelTestPage->setWordWrap(true);

  // The stored shifts fill the fields as FormatNumber writes them with "."; on OK, Typed parses
  // whatever the fields then hold.
  EdShiftRight = NewEdit(this, "EdShiftRight", Q(FormatNumber(stored.shiftRight, ".")));
  EdShiftDown = NewEdit(this, "EdShiftDown", Q(FormatNumber(stored.shiftDown, ".")));
  BoxTurn = new QComboBox(this);
  BoxTurn->setObjectName("BoxTurn");
  BoxTurn->addItems({WindowText("0° (not turned)"), WindowText("180° (upside down)")});
  BoxTurn->setCurrentIndex(stored.turn ? 1 : 0);
  BoxMediaSource = NewBox(this, "BoxMediaSource");
  BoxMediaType = NewBox(this, "BoxMediaType");
  // Empty lists with listed false: until the printer answers, each box holds Automatic and the
  // stored keyword as it is, unmarked.
  Fill(BoxMediaSource, {}, stored.mediaSource, false);
  Fill(BoxMediaType, {}, stored.mediaType, false);
  LabelMedia = new QLabel(this);
  LabelMedia->setObjectName("LabelMedia");
  LabelMedia->setWordWrap(true);
  LabelInsertion = new QLabel(this);
  LabelInsertion->setObjectName("LabelInsertion");
  LabelInsertion->setAlignment(Qt::AlignCenter);

  LabelReason = new QLabel(note, this);
  LabelReason->setObjectName("LabelReason");
  LabelReason->setWordWrap(true);
  // Works on a copy of the label's palette with red text, so only this label changes colour.
  QPalette red = LabelReason->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  LabelReason->setPalette(red);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("Buttons");
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(printer);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(BtnTestPage, &QPushButton::clicked, this, [this] {
    Application::Guard([this] {
      // The previous note is cleared first, so a failed print leaves no stale success text; a
      // false return means a prompt has already said why.
      Say(LabelTestPage, {});
      if (target_.printTestPage && target_.printTestPage()) {
        Say(LabelTestPage,
            WindowText("The test page went to %1; the window's status bar says how it fares.").arg(Q(target_.printer)));
      }
    });
  });

  auto* fields = new QFormLayout;
  // Each label is made the buddy of its field, so the & shortcut in its text moves focus to that
  // field.
  const auto addRow = [&](const char* label, QWidget* field) {
    auto* buddy = new QLabel(WindowText(label), this);
    buddy->setBuddy(field);
    fields->addRow(buddy, field);
  };
  addRow(QT_TRANSLATE_NOOP("quillora-print", "Shift &right (mm):"), EdShiftRight);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "Shift &down (mm):"), EdShiftDown);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "T&urn:"), BoxTurn);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "&Feed:"), BoxMediaSource);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "&Media type:"), BoxMediaType);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelPrinter);
  layout->addWidget(guide);
  layout->addWidget(BtnTestPage, 0, Qt::AlignLeft);
  layout->addWidget(LabelTestPage);
  layout->addLayout(fields);
  layout->addWidget(LabelMedia);
  layout->addWidget(LabelInsertion);
  layout->addWidget(LabelReason);
  layout->addWidget(Buttons);
  Say(LabelTestPage, {});
  Say(LabelReason, note);
  Say(LabelMedia, {});
  // Drawn once before the connections below, so the picture is there from the start.
  ShowInsertion();
  connect(BoxTurn, &QComboBox::currentIndexChanged, this, [this] { ShowInsertion(); });
  connect(BoxMediaSource, &QComboBox::currentIndexChanged, this, [this] { ShowInsertion(); });
  if (printer) {
    Say(LabelMedia, WindowText("Asking the printer for its feeds and media types…"));
    // The lambda captures only a copy of the printer name, since it runs on the scheduler thread;
    // a failure is turned into text so that it comes back as part of the result.
    const QFuture<MediaListing> listing = OnSchedulerThread([printer = target_.printer]() -> MediaListing {
      try {
        return {ListMediaValues(printer), {}};
      } catch (const Exception& failure) {
        return {{}, failure.what()};
      }
    });
    // On the answer, either the reason the lists cannot be had stays in LabelMedia and the boxes
    // keep their first items, or the note is cleared and the printer's values are offered.
    WhenAnswered(this, listing, [this](const MediaListing& answer) {
      if (!answer.failure.empty()) {
        return Say(LabelMedia, WindowText("The printer's feeds and media types cannot be listed: %1",
                                          {std::string_view(answer.failure)}));
      }
      Say(LabelMedia, {});
      Offer(answer.values);
    });
  }
  // Sets the width to 440 and lets the height follow the content.
  resize(440, sizeHint().height());
}

void CalibrationDialog::Offer(const PrinterMediaValues& values) {
  // offered_ is kept for ShowInsertion, which looks up the chosen source's feed in it. Each box's
  // current keyword, whether Automatic, stored or picked while waiting, is passed back to Fill so
  // it stays selected, now marked if the printer lacks it.
  offered_ = values;
  // What the user chose meanwhile stays chosen.
  Fill(BoxMediaSource, values.sources, BoxMediaSource->currentData().toString().toStdString(), true);
  Fill(BoxMediaType, values.types, BoxMediaType->currentData().toString().toStdString(), true);
  ShowInsertion();
}

void CalibrationDialog::ShowInsertion() {
  const std::string source = BoxMediaSource->currentData().toString().toStdString();
  // No offered source matches when Automatic is chosen, before the printer answers, or for a
  // stored keyword the printer lacks; then HowToInsert gets no feed.
  const auto found = std::find_if(offered_.sources.begin(), offered_.sources.end(),
                                  [&](const MediaValue& value) { return value.keyword == source; });
  // The envelope's page lies landscape on its sheet, as the layout makes it.
  const Insertion insertion =
      HowToInsert(true, BoxTurn->currentIndex() == 1, found == offered_.sources.end() ? std::nullopt : found->feed);
  // The pixmap has the device's pixel count for a logical size of 240 by 230, so it stays sharp on
  // high-density screens while drawing coordinates stay logical.
  const qreal ratio = devicePixelRatioF();
  QPixmap picture(QSize(240, 230) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The drawing rectangle leaves a small margin inside the pixmap.
  PaintInsertion(painter, QRectF(10, 6, 220, 218), insertion);
  painter.end();
  LabelInsertion->setPixmap(picture);
  // Screen readers get the same instructions as text.
  LabelInsertion->setAccessibleName(DescribeInsertion(insertion));
}

std::optional<PrinterCalibration> CalibrationDialog::Typed(QString& reason) const {
  PrinterCalibration calibration;
  // The limit named in the message is formatted once for both fields.
  const QString range = Q(FormatMillimetres(kMaxShiftMillimetres));
  for (const auto& [edit, shift, name] :
       {std::tuple{EdShiftRight, &calibration.shiftRight, QT_TRANSLATE_NOOP("quillora-print", "The shift right")},
        std::tuple{EdShiftDown, &calibration.shiftDown, QT_TRANSLATE_NOOP("quillora-print", "The shift down")}}) {
    const std::string text = edit->text().trimmed().toStdString();
    if (text.empty()) continue;  // no shift, as the command line without it
    const auto millimetres = ShiftMillimetres(text);
    // The first shift that cannot be parsed ends the check (right before down), and an excerpt of
    // its text goes into the reason.
    if (!millimetres) {
      reason = WindowText("%1 must be millimetres, such as 1.5 or -0.5, of at most %2 either way, not \"%3\".")
                   .arg(WindowText(name), range, Q(Excerpt(text)));
      return std::nullopt;
    }
    *shift = *millimetres;
  }
  calibration.turn = BoxTurn->currentIndex() == 1;
  // A printer's keyword goes into job options: the same check as the
  // command line's.
  for (const auto& [box, keyword, name] :
       {std::tuple{BoxMediaSource, &calibration.mediaSource, QT_TRANSLATE_NOOP("quillora-print", "The feed")},
        std::tuple{BoxMediaType, &calibration.mediaType, QT_TRANSLATE_NOOP("quillora-print", "The media type")}}) {
    const std::string text = box->currentData().toString().toStdString();
    // Automatic has an empty keyword and stores nothing; any other keyword must pass PlainKeyword.
    if (!text.empty() && !PlainKeyword(text)) {
      reason = WindowText("%1 must be a name of letters, digits, \"-\", \"_\" and \".\", not \"%2\".")
                   .arg(WindowText(name), Q(Excerpt(text)));
      return std::nullopt;
    }
    *keyword = text;
  }
  return calibration;
}

void CalibrationDialog::Refuse(const QString& reason) {
  // The dialog stays open, showing the reason followed by the note that nothing was saved.
  Say(LabelReason, reason + WindowText("The calibration was not saved."));
}

void CalibrationDialog::accept() {
  Application::Guard([this] {
    QString reason;
    const auto calibration = Typed(reason);
    // Nothing is written while any field is refused.
    if (!calibration) return Refuse(reason);
    // CalibrateCommand either stores the calibration or returns the text that a shift would push
    // off the sheet, with its new position in millimetres.
    const auto refusal = CalibrateCommand(target_.settingsFile, target_.printer, target_.fields, *calibration);
    if (refusal) {
      return Refuse(WindowText("Such a shift would move \"%1\" off the sheet, to %2 x %3 mm.")
                        .arg(Q(Excerpt(FromTexts(refusal->text))), Q(FormatMillimetres(refusal->x, 1)),
                             Q(FormatMillimetres(refusal->y, 1))));
    }
    // Only a stored calibration closes the dialog as accepted; the OK button reaches this override
    // through the accepted signal.
    QDialog::accept();
  });
}

}  // namespace quillora
