/*
 * Builds a modal form with two edits prefilled from the recipient's and sender's country texts,
 * and writes the trimmed edits back into both only when the form is accepted.
 */
#include "app/country_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "app/window_text.h"
#include "core/envelope/international_layout.h"

namespace quillora {

bool AskCountries(QWidget* owner, Texts& recipient, Texts& sender) {
  QDialog dialog(owner);
  dialog.setObjectName("CountryDialog");
  dialog.setWindowTitle(WindowText("Countries"));
  auto* form = new QFormLayout(&dialog);
  auto* to = new QLineEdit(QString::fromStdString(FromTexts(recipient)), &dialog);
  to->setObjectName("EdCountry1");
  auto* from = new QLineEdit(QString::fromStdString(FromTexts(sender)), &dialog);
  from->setObjectName("EdCountry2");
  // The default sender country is only a grey hint in an empty edit, so accepting it writes the
  // edit's empty text, not the hint.
  from->setPlaceholderText(
      QString::fromUtf8(kDefaultSenderCountry.data(), static_cast<qsizetype>(kDefaultSenderCountry.size())));
  form->addRow(WindowText("&Recipient's country:"), to);
  form->addRow(WindowText("&Sender's country:"), from);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  // Returning here, before either assignment, leaves both texts unchanged on cancel or close.
  if (dialog.exec() != QDialog::Accepted) return false;
  // Trimmed, so a country typed with surrounding spaces is stored without them.
  recipient = ToTexts(to->text().trimmed().toStdString());
  sender = ToTexts(from->text().trimmed().toStdString());
  return true;
}

}  // namespace quillora
