/*
 * Shows one edit per entry of kVerticalPositionKeys in a grid: a row per block, each begun at its
 * kAcross key, and a column per axis. Construction parses the envelope's length and width, works
 * out the automatic positions, and fills the edits with those kept in the settings file or, when
 * none are kept or they are refused, with the automatic ones; the edits, the Automatic button and
 * OK stay disabled unless sizes and automatic positions are both known. accept parses every edit,
 * checks each position lies on the envelope and writes them before closing; any failure focuses
 * the edit at fault and shows why in red.
 */
#include "app/vertical/vertical_dialog.h"

#include <algorithm>
#include <utility>

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/envelope/vertical_layout.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/vertical_sections.h"
#include "core/text/excerpt.h"
#include "core/text/number_conversion.h"
#include "core/text/number_format.h"
#include "platform/application/application.h"

namespace quillora {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A row for each block, in the keys' order: each block's keys start with
// its Left.
constexpr const char* kRows[] = {
    QT_TRANSLATE_NOOP("quillora-print", "Recipient's address"),
    QT_TRANSLATE_NOOP("quillora-print", "Recipient's name"),
    QT_TRANSLATE_NOOP("quillora-print", "Sender"),
    QT_TRANSLATE_NOOP("quillora-print", "Recipient's postcode"),
    QT_TRANSLATE_NOOP("quillora-print", "Sender's postcode"),
};
constexpr const char* kColumns[] = {
    QT_TRANSLATE_NOOP("quillora-print", "From the left"),
    QT_TRANSLATE_NOOP("quillora-print", "From the top"),
    QT_TRANSLATE_NOOP("quillora-print", "Column length"),
};

// kLength, and any value outside the switch, goes to the third column.
int ColumnOf(VerticalAxis axis) {
  switch (axis) {
    case VerticalAxis::kAcross: return 0;
    case VerticalAxis::kDown: return 1;
    case VerticalAxis::kLength: break;
  }
  return 2;
}

// A note shown only while it says something.
void Say(QLabel* label, const QString& text) {
  label->setText(text);
  label->setVisible(!text.isEmpty());
}

}  // namespace

VerticalDialog::VerticalDialog(std::string settingsFile, EnvelopeFields fields, QWidget* owner)
    : QDialog(owner), settingsFile_(std::move(settingsFile)), fields_(std::move(fields)) {
  setObjectName("VerticalDialog");
  setWindowTitle(WindowText("Vertical positions"));
  // Parsed with the locale's decimal separator, as the user typed them.
  const auto length = ParseNumber(fields_.EnvelopeLength, DecimalSeparator());
  const auto width = ParseNumber(fields_.EnvelopeWidth, DecimalSeparator());
  automatic_ = AutomaticVerticalPositions(fields_);
  // Both must parse; otherwise length_ and width_ keep their initial values.
  if (length && width) {
    length_ = *length;
    width_ = *width;
  }
  const bool sized = length && width && automatic_;

  // Short side first, as the envelope stands: a length of 220 and width of 110 read "110 x 220
  // mm".
  LabelSize = new QLabel(
      sized ? WindowText("Millimetres on the %1 x %2 mm envelope standing, from its top-left corner; each block "
                         "from the top-left corner of its first, rightmost column.",
                         {FormatMillimetres(std::min(length_, width_)), FormatMillimetres(std::max(length_, width_))})
            : WindowText("The envelope's length, width and character height must be numbers."),
      this);
  LabelSize->setObjectName("LabelSize");
  LabelSize->setWordWrap(true);

  auto* grid = new QGridLayout;
  // Header labels in row 0, over grid columns 1 to 3; column 0 holds the block names.
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(WindowText(kColumns[c]), this), 0, c + 1);
  int row = 0;
  for (std::size_t i = 0; i < kVerticalPositionKeys.size(); ++i) {
    const VerticalPositionKey& entry = kVerticalPositionKeys[i];
    // Each kAcross key opens a new row, so every block's keys must start with it, and kRows needs
    // a name for each such row.
    if (entry.axis == VerticalAxis::kAcross) {
      ++row;
      grid->addWidget(new QLabel(WindowText(kRows[row - 1]), this), row, 0);
    }
    auto* edit = new QLineEdit(this);
    edit->setObjectName("Ed" + Q(std::string(entry.key)));
    // The block and axis, reused as the field's name in refusals.
    edit->setAccessibleName(
        WindowText("%1, %2", {WindowText(kRows[row - 1]), WindowText(kColumns[ColumnOf(entry.axis)])}));
    edit->setEnabled(sized);
    // Edits[i] belongs to key i; Show and accept index both by it.
    Edits[i] = edit;
    grid->addWidget(edit, row, ColumnOf(entry.axis) + 1);
  }

  LabelReason = new QLabel(this);
  LabelReason->setObjectName("LabelReason");
  LabelReason->setWordWrap(true);
  QPalette red = LabelReason->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  LabelReason->setPalette(red);
  BtnAutomatic = new QPushButton(WindowText("&Automatic positions"), this);
  BtnAutomatic->setObjectName("BtnAutomatic");
  BtnAutomatic->setEnabled(sized);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("Buttons");
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(sized);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Refills every edit with the automatic positions, without saving.
  connect(BtnAutomatic, &QPushButton::clicked, this, [this] {
    if (automatic_) Show(*automatic_);
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelSize);
  layout->addLayout(grid);
  layout->addWidget(BtnAutomatic, 0, Qt::AlignLeft);
  layout->addWidget(LabelReason);
  layout->addWidget(Buttons);
  Say(LabelReason, {});
  if (sized) {
    const auto kept = KeptVerticalPositionsFor(settingsFile_, fields_);
    // Kept positions that were refused: the reason shows, and the automatic ones fill the edits
    // instead.
    if (kept && !kept->refusal.empty()) {
      Say(LabelReason, Q(FromTexts(kept->refusal)) + WindowText(" OK replaces them with the values below."));
    }
    Show(kept && kept->refusal.empty() ? kept->positions : *automatic_);
  }
  // Width 520, height as the layout needs.
  resize(520, sizeHint().height());
}

void VerticalDialog::Show(const VerticalPositions& positions) {
  for (std::size_t i = 0; i < kVerticalPositionKeys.size(); ++i) {
    // Two decimals, through the member each key points to.
    Edits[i]->setText(Q(FormatMillimetres(positions.*kVerticalPositionKeys[i].member, 2)));
  }
}

void VerticalDialog::Refuse(const QString& reason) {
  Say(LabelReason, reason + WindowText(" The positions were not saved."));
}

void VerticalDialog::accept() {
  Application::Guard([this] {
    VerticalPositions positions;
    for (std::size_t i = 0; i < kVerticalPositionKeys.size(); ++i) {
      const std::string text = Edits[i]->text().trimmed().toStdString();
      // The first edit that fails stops the check; those after it are not looked at.
      const auto millimetres = ShiftMillimetres(text);
      if (!millimetres) {
        Edits[i]->setFocus();
        return Refuse(WindowText("%1 must be millimetres, such as 12.5, not \"%2\".",
                                 {Edits[i]->accessibleName(), Q(Excerpt(text))}));
      }
      positions.*kVerticalPositionKeys[i].member = *millimetres;
    }
    // The key points into kVerticalPositionKeys, so its offset there gives the edit to focus.
    if (const VerticalPositionKey* off = FirstPositionOffEnvelope(positions, length_, width_)) {
      QLineEdit* edit = Edits[static_cast<std::size_t>(off - kVerticalPositionKeys.data())];
      edit->setFocus();
      return Refuse(WindowText(
          "%1 at %2 mm lies off the %3 x %4 mm envelope standing.",
          {edit->accessibleName(), Q(FormatMillimetres(positions.*off->member)),
           Q(FormatMillimetres(std::min(length_, width_))), Q(FormatMillimetres(std::max(length_, width_)))}));
    }
    try {
      // A VerticalPositionsUnreadable leaves the dialog open with its reason; other exceptions
      // pass on to Application::Guard.
      WriteVerticalPositions(settingsFile_, length_, width_, positions);
    } catch (const VerticalPositionsUnreadable& refused) {
      return Refuse(WindowText("%1.", {std::string_view(refused.what())}));
    }
    // Closes only once the positions are written.
    QDialog::accept();
  });
}

}  // namespace quillora
