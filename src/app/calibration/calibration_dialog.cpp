#include "app/calibration/calibration_dialog.h"

#include <tuple>
#include <utility>

#include <QFormLayout>
#include <QVBoxLayout>

#include "core/base/exception.h"
#include "core/printing/print_command.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "core/text/texts.h"
#include "platform/application/application.h"

namespace quillora {
namespace {

QString Chinese(const char* text) { return QString::fromUtf8(text); }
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
    note = Chinese("已存的校准无法读取；按“确定”将以下面的值取代它。");
  } catch (const Exception&) {
    note = Chinese("无法读取设置文件中已存的校准。");
  }
  return {};
}

}  // namespace

CalibrationDialog::CalibrationDialog(CalibrationTarget target, QWidget* owner)
    : QDialog(owner), target_(std::move(target)) {
  setObjectName("CalibrationDialog");
  setWindowTitle(Chinese("校准打印机"));
  const bool printer = !target_.printer.empty();
  QString note;
  const PrinterCalibration stored = Stored(target_, note);

  LabelPrinter = new QLabel(Chinese("打印机：") + (printer ? Q(target_.printer) : Chinese("没有可用的打印机")), this);
  LabelPrinter->setObjectName("LabelPrinter");
  auto* guide = new QLabel(Chinese("先把信封放进打印机，打印测试页。用尺子量出两个十字离信封左边和上边的距离："
                                   "偏移等于十字旁标注的距离减去量得的距离。全部上下颠倒时选 180°。"),
                           this);
  guide->setWordWrap(true);
  BtnTestPage = new QPushButton(Chinese("打印测试页(&T)"), this);
  BtnTestPage->setObjectName("BtnTestPage");
  BtnTestPage->setEnabled(printer);
  LabelTestPage = new QLabel(this);
  LabelTestPage->setObjectName("LabelTestPage");
  LabelTestPage->setWordWrap(true);

  EdShiftRight = NewEdit(this, "EdShiftRight", Q(FormatNumber(stored.shiftRight, ".")));
  EdShiftDown = NewEdit(this, "EdShiftDown", Q(FormatNumber(stored.shiftDown, ".")));
  BoxTurn = new QComboBox(this);
  BoxTurn->setObjectName("BoxTurn");
  BoxTurn->addItems({Chinese("0°（不旋转）"), Chinese("180°（上下颠倒）")});
  BoxTurn->setCurrentIndex(stored.turn ? 1 : 0);
  const QString byDefault = Chinese("打印机默认");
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
        Say(LabelTestPage, Chinese("测试页已送往 %1，结果见窗口的状态栏。").arg(Q(target_.printer)));
      }
    });
  });

  auto* fields = new QFormLayout;
  const auto addRow = [&](const char* label, QWidget* field) {
    auto* buddy = new QLabel(Chinese(label), this);
    buddy->setBuddy(field);
    fields->addRow(buddy, field);
  };
  addRow("向右偏移（毫米）(&R)：", EdShiftRight);
  addRow("向下偏移（毫米）(&D)：", EdShiftDown);
  addRow("旋转(&U)：", BoxTurn);
  addRow("进纸(&F)：", EdMediaSource);
  addRow("介质类型(&M)：", EdMediaType);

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
  for (const auto& [edit, shift, name] : {std::tuple{EdShiftRight, &calibration.shiftRight, "向右偏移"},
                                          std::tuple{EdShiftDown, &calibration.shiftDown, "向下偏移"}}) {
    const std::string text = edit->text().trimmed().toStdString();
    if (text.empty()) continue;  // no shift, as the command line without it
    const auto millimetres = ShiftMillimetres(text);
    if (!millimetres) {
      reason = Chinese("%1须为毫米数，例如 1.5 或 -0.5，绝对值不超过 %2，而不是“%3”。")
                   .arg(Chinese(name), range, Q(Excerpt(text)));
      return std::nullopt;
    }
    *shift = *millimetres;
  }
  calibration.turn = BoxTurn->currentIndex() == 1;
  for (const auto& [edit, keyword, name] : {std::tuple{EdMediaSource, &calibration.mediaSource, "进纸"},
                                            std::tuple{EdMediaType, &calibration.mediaType, "介质类型"}}) {
    const std::string text = edit->text().trimmed().toStdString();
    if (!text.empty() && !PlainKeyword(text)) {
      reason =
          Chinese("%1须为由字母、数字、“-”、“_”和“.”组成的名称，而不是“%2”。").arg(Chinese(name), Q(Excerpt(text)));
      return std::nullopt;
    }
    *keyword = text;
  }
  return calibration;
}

void CalibrationDialog::Refuse(const QString& reason) { Say(LabelReason, reason + Chinese("校准未保存。")); }

void CalibrationDialog::accept() {
  Application::Guard([this] {
    QString reason;
    const auto calibration = Typed(reason);
    if (!calibration) return Refuse(reason);
    const auto refusal = CalibrateCommand(target_.settingsFile, target_.printer, target_.fields, *calibration);
    if (refusal) {
      return Refuse(Chinese("这样的偏移会把“%1”移出纸张，移到 %2 x %3 毫米处。")
                        .arg(Q(Excerpt(FromTexts(refusal->text))), Q(FormatMillimetres(refusal->x, 1)),
                             Q(FormatMillimetres(refusal->y, 1))));
    }
    QDialog::accept();
  });
}

}  // namespace quillora
