/*
 * Lists a first entry with an empty name, standing for the system default, then one entry per
 * destination described by DescribeDestination. Each entry keeps its destination's name under
 * kNameRole, apart from the text that carries its state, and Choice reads it back from the current
 * entry. The dialog can open before the scheduler answers: Fill then replaces the destination
 * entries while keeping the user's selection, or Unreachable says why there are none; both mark
 * the dialog answered.
 */
#include "app/printer_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/window_text.h"

namespace quillora {
namespace {

constexpr int kNameRole = Qt::UserRole;

QListWidgetItem* AddEntry(QListWidget& list, const QString& text, const std::string& name) {
  auto* item = new QListWidgetItem(text, &list);
  item->setData(kNameRole, QString::fromStdString(name));
  return item;
}

}  // namespace

QString DescribeDestination(const Destination& destination) {
  QStringList marks;
  // Ready unless paused, then the reasons and message after a colon: a default printer named
  // "Office", accepting jobs, with reasons "toner-low" and no message, reads "Office (default,
  // ready: toner-low)".
  if (destination.isDefault) marks << WindowText("default");
  marks << (destination.paused ? WindowText("paused") : WindowText("ready"));
  if (!destination.acceptingJobs) marks << WindowText("rejecting jobs");
  QStringList why;
  if (!destination.reasons.empty()) why << QString::fromStdString(destination.reasons);
  if (!destination.message.empty()) why << QString::fromStdString(destination.message);
  const QString said = why.isEmpty() ? marks.join(WindowText(", "))
                                     : WindowText("%1: %2", {marks.join(WindowText(", ")).toStdString(),
                                                             why.join(WindowText("; ")).toStdString()});
  return WindowText("%1 (%2)", {destination.name, said.toStdString()});
}

PrinterDialog::PrinterDialog(const std::vector<Destination>& destinations, const std::string& chosen, QWidget* owner)
    : PrinterDialog(chosen, owner) {
  Fill(destinations);
}

PrinterDialog::PrinterDialog(const std::string& chosen, QWidget* owner) : QDialog(owner), chosen_(chosen) {
  setObjectName("PrinterDialog");
  setWindowTitle(WindowText("Choose a printer"));
  LabelNote = new QLabel(WindowText("Looking for printers…"), this);
  LabelNote->setObjectName("LabelNote");
  LabelNote->setWordWrap(true);
  ListPrinters = new QListWidget(this);
  ListPrinters->setObjectName("ListPrinters");
  // The default entry starts current, so Choice is empty until the user picks a printer.
  ListPrinters->setCurrentItem(
      AddEntry(*ListPrinters, WindowText("The system's default printer (looked up at each Print)"), {}));

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("Buttons");
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click chooses and closes.
  connect(ListPrinters, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelNote);
  layout->addWidget(ListPrinters);
  layout->addWidget(Buttons);
  resize(360, 240);
}

void PrinterDialog::Fill(const std::vector<Destination>& destinations) {
  // The user may have moved already: a choice made meanwhile stays.
  const bool moved = ListPrinters->currentRow() != 0 || ListPrinters->count() > 1;
  const std::string selected = moved ? Choice() : chosen_;
  while (ListPrinters->count() > 1) delete ListPrinters->takeItem(1);
  for (const Destination& destination : destinations) {
    QListWidgetItem* item = AddEntry(*ListPrinters, DescribeDestination(destination), destination.name);
    // The first entry whose name matches becomes current; when none matches, no current item is
    // set here.
    if (destination.name == selected) ListPrinters->setCurrentItem(item);
  }
  LabelNote->setText(destinations.empty() ? WindowText("No printers were found.") : QString());
  // The note shows only when there are no destinations.
  LabelNote->setVisible(destinations.empty());
  answered_ = true;
}

void PrinterDialog::Unreachable(const std::string& why) {
  LabelNote->setText(WindowText("The printers cannot be listed: %1", {why}));
  LabelNote->setVisible(true);
  // Entries already listed stay.
  answered_ = true;
}

std::string PrinterDialog::Choice() const {
  const QListWidgetItem* item = ListPrinters->currentItem();
  // No current item reads as the default, like the first entry.
  return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

}  // namespace quillora
