#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/envelope/envelope_fields.h"
#include "core/printing/printer_calibration.h"
#include "platform/media/sheet_media.h"

namespace quillora {

// What the calibration dialog works on: the printer in use, the settings
// file that keeps its calibration, and the window's envelope, which a
// stored shift must not move off the sheet.
struct CalibrationTarget {
  std::string printer;
  std::string settingsFile;
  EnvelopeFields fields;
  // Prints the envelope's test page on the printer; false when a prompt
  // said why not.
  std::function<bool()> printTestPage;
};

// Calibrates the printer in use: prints the test page, then takes the shift
// right and down measured on it, the turn and the feed and media type, and
// on OK stores them for that printer as quillora-print --calibrate does. A
// refused value is said in the dialog, which stays open, and nothing is
// stored. The feeds and types offered are the printer's own, by its names,
// asked of the scheduler off the window's thread.
class CalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CalibrationDialog(CalibrationTarget target, QWidget* owner = nullptr);

  QLabel* LabelPrinter;
  QPushButton* BtnTestPage;
  QLabel* LabelTestPage;
  QLineEdit* EdShiftRight;
  QLineEdit* EdShiftDown;
  QComboBox* BoxTurn;
  // "Automatic" (nothing stored), then the printer's feeds and types; each
  // item's data is the keyword stored.
  QComboBox* BoxMediaSource;
  QComboBox* BoxMediaType;
  // While the printer is asked, and why its lists are missing when it
  // cannot say.
  QLabel* LabelMedia;
  // How the envelope goes into the chosen feed, with the chosen turn.
  QLabel* LabelInsertion;
  QLabel* LabelReason;
  QDialogButtonBox* Buttons;

  void accept() override;

 private:
  // The calibration as typed, or why it cannot be stored.
  std::optional<PrinterCalibration> Typed(QString& reason) const;
  void Refuse(const QString& reason);
  void Offer(const PrinterMediaValues& values);
  void ShowInsertion();

  const CalibrationTarget target_;
  PrinterMediaValues offered_;
};

}  // namespace quillora
