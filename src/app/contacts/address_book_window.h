#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/contacts/contact.h"
#include "platform/contacts/contact_store.h"

namespace quillora {

// What the address book does with the main window.
struct AddressBookUse {
  // Puts a contact into the recipient's three fields, a sender into the sender's.
  std::function<void(const Contact&)> fillRecipient;
  std::function<void(const Sender&)> fillSender;
  // Prints to several contacts through the list window.
  std::function<void(const std::vector<Contact>&)> printList;
  // Asks a question: the index of the answer chosen among answers, or -1
  // when none was; a real box when not given (tests answer themselves).
  std::function<int(const QString& question, const QStringList& answers)> ask;
};

// One contact's fields, for adding or editing.
class ContactDialog : public QDialog {
  Q_OBJECT

 public:
  ContactDialog(const Contact& contact, QWidget* owner);
  // The contact as edited, with the id and version it was opened with.
  Contact Edited() const;

  QLineEdit* Name;
  QLineEdit* Address;
  QLineEdit* Postcode;
  QLineEdit* Phones;  // apart by ";"
  QComboBox* Word;
  QLineEdit* Organisation;
  QLineEdit* Groups;  // apart by ";"
  QPlainTextEdit* Note;

 private:
  Contact opened_;
};

// One sender's fields, for adding or editing.
class SenderDialog : public QDialog {
  Q_OBJECT

 public:
  SenderDialog(const Sender& sender, QWidget* owner);
  // The sender as edited, with the id it was opened with; named by its name
  // where it has no label.
  Sender Edited() const;

  QLineEdit* Label;
  QLineEdit* Name;
  QLineEdit* Address;
  QLineEdit* Postcode;
  QCheckBox* Default;

 private:
  Sender opened_;
};

// The senders of the book (an office's departments): added, edited, deleted,
// one made the default.
class SendersDialog : public QDialog {
  Q_OBJECT

 public:
  // ask as AddressBookUse's, always given.
  SendersDialog(ContactStore& store, std::function<int(const QString&, const QStringList&)> ask, QWidget* owner);

  // What the buttons do once their dialog or question is answered.
  void Save(Sender sender);
  void RemoveChosen();
  void MakeChosenDefault();
  const std::vector<Sender>& senders() const { return senders_; }

  QListWidget* List;
  QPushButton* BtnAdd;
  QPushButton* BtnEdit;
  QPushButton* BtnDelete;
  QPushButton* BtnDefault;
  QPushButton* BtnClose;

 private:
  void Fill();
  const Sender* Chosen() const;
  bool Talk(const std::function<void()>& step);

  ContactStore& store_;
  std::function<int(const QString&, const QStringList&)> ask_;
  std::vector<Sender> senders_;
};

// The address book: found as one types (any field, pinyin in full or by
// initials), a group at a time; contacts added, edited, deleted, imported
// and exported; the chosen one made the recipient, or several printed; one
// of the senders made the sender.
class AddressBookWindow : public QDialog {
  Q_OBJECT

 public:
  AddressBookWindow(ContactStore store, AddressBookUse use, QWidget* owner);

  // The contacts shown, as the search and group find them.
  void Find();
  const std::vector<Contact>& shown() const { return shown_; }
  std::vector<Contact> Chosen() const;

  // Edits with ContactDialog until saved or given up: a change made
  // meanwhile by someone else is shown and asked about, and a book out of
  // reach keeps the edit for another try.
  void Edit(Contact contact);
  // Edit's saving: done, given up, or to be edited again (contact is the
  // edit then, kept).
  enum class Saving { kDone, kGivenUp, kAgain };
  Saving Save(Contact& contact);
  // Imports a file in one transaction, asking what to do with duplicates.
  void Import(const QString& path);
  // The senders to choose from, the default first chosen.
  void FillSenders();

  QLineEdit* SearchEdit;
  QComboBox* GroupBox;
  QTableWidget* Table;
  QListWidget* RecentList;
  QPushButton* BtnAdd;
  QPushButton* BtnEdit;
  QPushButton* BtnDelete;
  QPushButton* BtnImport;
  QPushButton* BtnExport;
  QPushButton* BtnRecipient;
  QPushButton* BtnSender;
  QComboBox* SenderBox;
  QPushButton* BtnSenders;
  QPushButton* BtnPrint;
  QPushButton* BtnClose;
  QLabel* Note;

 private:
  void FillGroups();
  void FillRecent();
  void UseAsRecipient();
  void UseAsSender();
  void Remove();
  void PrintChosen();
  void Export();
  // Runs a step that talks to the book, and says a failure in a box.
  bool Talk(const std::function<void()>& step);
  int Ask(const QString& question, const QStringList& answers);

  ContactStore store_;
  AddressBookUse use_;
  std::vector<Contact> shown_;
  std::vector<Contact> recent_;
  std::vector<Sender> senders_;
};

}  // namespace quillora
