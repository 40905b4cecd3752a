#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>

#include "platform/scheduler/destinations.h"

namespace quillora {

// Chooses the window's printer among the destinations: each with its state
// and the default marked, and first the choice of none, which prints on
// whatever printer is the default at the time.
class PrinterDialog : public QDialog {
  Q_OBJECT

 public:
  PrinterDialog(const std::vector<Destination>& destinations, const std::string& chosen, QWidget* owner = nullptr);
  // Without the destinations yet: it says it looks for them until Fill or
  // Unreachable, so that it opens at once whatever the scheduler does.
  PrinterDialog(const std::string& chosen, QWidget* owner = nullptr);

  void Fill(const std::vector<Destination>& destinations);
  void Unreachable(const std::string& why);

  QLabel* LabelNote;
  QListWidget* ListPrinters;
  QDialogButtonBox* Buttons;

  // The destination selected; empty for none.
  std::string Choice() const;
  // Whether the scheduler has answered, with the list or why there is none.
  bool Answered() const { return answered_; }

 private:
  std::string chosen_;
  bool answered_ = false;
};

// How a destination reads in the list and the status bar: its name, then
// whether it is the default, ready or paused, and whether it rejects jobs.
QString DescribeDestination(const Destination& destination);

}  // namespace quillora
