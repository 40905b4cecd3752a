#pragma once

#include <array>
#include <optional>
#include <string>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/envelope/envelope_fields.h"
#include "core/envelope/vertical_positions.h"

namespace quillora {

// The positions of an envelope written top to bottom, for the window's
// envelope's size: those the settings file keeps, else the automatic ones,
// one edit each in millimetres; OK keeps them for the size, as
// quillora-print --write-settings does. A refused value is said in the
// dialog, which stays open, and nothing is kept.
class VerticalDialog : public QDialog {
  Q_OBJECT

 public:
  VerticalDialog(std::string settingsFile, EnvelopeFields fields, QWidget* owner = nullptr);

  // One edit for each key, named "Ed" and the key: EdRecipientLeft ...
  std::array<QLineEdit*, kVerticalPositionCount> Edits{};
  QLabel* LabelSize;
  QLabel* LabelReason;
  QPushButton* BtnAutomatic;
  QDialogButtonBox* Buttons;

  void accept() override;

 private:
  void Show(const VerticalPositions& positions);
  void Refuse(const QString& reason);

  const std::string settingsFile_;
  const EnvelopeFields fields_;
  double length_ = 0, width_ = 0;
  std::optional<VerticalPositions> automatic_;
};

}  // namespace quillora
