#include "app/printer_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
  if (destination.isDefault) marks << QString::fromUtf8("默认");
  marks << (destination.paused ? QString::fromUtf8("已暂停") : QString::fromUtf8("就绪"));
  if (!destination.acceptingJobs) marks << QString::fromUtf8("拒绝作业");
  return QString::fromStdString(destination.name) + QString::fromUtf8("（") + marks.join(QString::fromUtf8("，")) +
         QString::fromUtf8("）");
}

PrinterDialog::PrinterDialog(const std::vector<Destination>& destinations, const std::string& chosen, QWidget* owner)
    : QDialog(owner) {
  setObjectName("PrinterDialog");
  setWindowTitle(QString::fromUtf8("选择打印机"));
  ListPrinters = new QListWidget(this);
  ListPrinters->setObjectName("ListPrinters");
  QListWidgetItem* selected = AddEntry(*ListPrinters, QString::fromUtf8("系统默认打印机（每次打印时查找）"), {});
  for (const Destination& destination : destinations) {
    QListWidgetItem* item = AddEntry(*ListPrinters, DescribeDestination(destination), destination.name);
    if (destination.name == chosen) selected = item;
  }
  ListPrinters->setCurrentItem(selected);

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("Buttons");
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListPrinters, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  if (destinations.empty()) layout->addWidget(new QLabel(QString::fromUtf8("没有找到打印机。"), this));
  layout->addWidget(ListPrinters);
  layout->addWidget(Buttons);
  resize(360, 240);
}

std::string PrinterDialog::Choice() const {
  const QListWidgetItem* item = ListPrinters->currentItem();
  return item ? item->data(kNameRole).toString().toStdString() : std::string();
}

}  // namespace quillora
