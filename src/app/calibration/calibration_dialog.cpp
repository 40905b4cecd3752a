#include "app/calibration/calibration_dialog.h"

#include <tuple>
#include <utility>

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/printing/print_command.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "core/text/texts.h"
#include "platform/application/application.h"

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
  if (target.printer.empty()) return {};
  try {
    return ReadCalibration(target.settingsFile, target.printer);
  } catch (const CalibrationUnreadable&) {
    note = WindowText("The stored calibration cannot be read; OK replaces it with the values below.");
  } catch (const Exception&) {
    note = WindowText("The calibration stored in the settings file cannot be read.");
  }
  return {};
}

}  // namespace

CalibrationDialog::CalibrationDialog(CalibrationTarget target, QWidget* owner)
    : QDialog(owner), target_(std::move(target)) {
  setObjectName("CalibrationDialog");
  setWindowTitle(WindowText("Calibrate the printer"));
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

  EdShiftRight = NewEdit(this, "EdShiftRight", Q(FormatNumber(stored.shiftRight, ".")));
  EdShiftDown = NewEdit(this, "EdShiftDown", Q(FormatNumber(stored.shiftDown, ".")));
  BoxTurn = new QComboBox(this);
  BoxTurn->setObjectName("BoxTurn");
  BoxTurn->addItems({WindowText("0° (not turned)"), WindowText("180° (upside down)")});
  BoxTurn->setCurrentIndex(stored.turn ? 1 : 0);
  const QString byDefault = WindowText("the printer's default");
  EdMediaSource = NewEdit(this, "EdMediaSource", Q(stored.mediaSource), byDefault);
  EdMediaType = NewEdit(this, "EdMediaType", Q(stored.mediaType), byDefault);

  LabelReason = new QLabel(note, this);
  LabelReason->setObjectName("LabelReason");
  LabelReason->setWordWrap(true);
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
      Say(LabelTestPage, {});
      if (target_.printTestPage && target_.printTestPage()) {
        Say(LabelTestPage,
            WindowText("The test page went to %1; the window's status bar says how it fares.").arg(Q(target_.printer)));
      }
    });
  });

  auto* fields = new QFormLayout;
  const auto addRow = [&](const char* label, QWidget* field) {
    auto* buddy = new QLabel(WindowText(label), this);
    buddy->setBuddy(field);
    fields->addRow(buddy, field);
  };
  addRow(QT_TRANSLATE_NOOP("quillora-print", "Shift &right (mm):"), EdShiftRight);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "Shift &down (mm):"), EdShiftDown);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "T&urn:"), BoxTurn);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "&Feed:"), EdMediaSource);
  addRow(QT_TRANSLATE_NOOP("quillora-print", "&Media type:"), EdMediaType);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelPrinter);
  layout->addWidget(guide);
  layout->addWidget(BtnTestPage, 0, Qt::AlignLeft);
  layout->addWidget(LabelTestPage);
  layout->addLayout(fields);
  layout->addWidget(LabelReason);
  layout->addWidget(Buttons);
  Say(LabelTestPage, {});
  Say(LabelReason, note);
  resize(440, sizeHint().height());
}

std::optional<PrinterCalibration> CalibrationDialog::Typed(QString& reason) const {
  PrinterCalibration calibration;
  const QString range = Q(FormatMillimetres(kMaxShiftMillimetres));
  for (const auto& [edit, shift, name] :
       {std::tuple{EdShiftRight, &calibration.shiftRight, QT_TRANSLATE_NOOP("quillora-print", "The shift right")},
        std::tuple{EdShiftDown, &calibration.shiftDown, QT_TRANSLATE_NOOP("quillora-print", "The shift down")}}) {
    const std::string text = edit->text().trimmed().toStdString();
    if (text.empty()) continue;  // no shift, as the command line without it
    const auto millimetres = ShiftMillimetres(text);
    if (!millimetres) {
      reason = WindowText("%1 must be millimetres, such as 1.5 or -0.5, of at most %2 either way, not \"%3\".")
                   .arg(WindowText(name), range, Q(Excerpt(text)));
      return std::nullopt;
    }
    *shift = *millimetres;
  }
  calibration.turn = BoxTurn->currentIndex() == 1;
  for (const auto& [edit, keyword, name] :
       {std::tuple{EdMediaSource, &calibration.mediaSource, QT_TRANSLATE_NOOP("quillora-print", "The feed")},
        std::tuple{EdMediaType, &calibration.mediaType, QT_TRANSLATE_NOOP("quillora-print", "The media type")}}) {
    const std::string text = edit->text().trimmed().toStdString();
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
  Say(LabelReason, reason + WindowText("The calibration was not saved."));
}

void CalibrationDialog::accept() {
  Application::Guard([this] {
    QString reason;
    const auto calibration = Typed(reason);
    if (!calibration) return Refuse(reason);
    const auto refusal = CalibrateCommand(target_.settingsFile, target_.printer, target_.fields, *calibration);
    if (refusal) {
      return Refuse(WindowText("Such a shift would move \"%1\" off the sheet, to %2 x %3 mm.")
                        .arg(Q(Excerpt(FromTexts(refusal->text))), Q(FormatMillimetres(refusal->x, 1)),
                             Q(FormatMillimetres(refusal->y, 1))));
    }
    QDialog::accept();
  });
}

}  // namespace quillora
