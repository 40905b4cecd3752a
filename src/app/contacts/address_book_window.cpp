/*
 * Implements the address book window and the contact, sender and senders dialogs it opens, all
 * working on a ContactStore. The window lists the contacts that Find picks from the search text
 * and chosen group into shown_, and Chosen maps the table's selected rows back to them. Its
 * buttons hand chosen contacts to the caller's fillRecipient, fillSender or printList, or edit,
 * delete, import and export through the store. Store calls run inside Talk, which shows a store
 * Exception in a message box, and every question goes through Ask, which the caller can replace.
 * Saving an edit handles a contact deleted or changed elsewhere by asking, then retrying or
 * reopening the editor according to Save's Saving result.
 */
#include "app/contacts/address_book_window.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/window_text.h"
#include "core/contacts/contact_list.h"
#include "platform/application/application.h"
#include "platform/application/message_boxes.h"
#include "platform/contacts/contact_files.h"

namespace quillora {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
// U trims, so each single-line field is stored without surrounding spaces.
std::string U(const QString& text) { return text.trimmed().toStdString(); }

QString Joined(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << Q(item);
  return list.join(WindowText("; "));
}

// Apart by ";", or by the full-width one a Chinese keyboard types.
std::vector<std::string> Split(const QString& text) {
  std::vector<std::string> items;
  // The text is copied because replace changes a string in place. Items are trimmed, and empty or
  // repeated ones dropped while first order is kept, so "123；456; 123 ;" gives 123 and 456.
  for (const QString& item : QString(text).replace(QChar(0xFF1B), ';').split(';')) {
    const std::string kept = U(item);
    if (!kept.empty() && std::find(items.begin(), items.end(), kept) == items.end()) items.push_back(kept);
  }
  return items;
}

QString WordCaption(NameWord word) {
  // kNone shows as "(none)"; each other word shows by its text.
  return word == NameWord::kNone ? WindowText("(none)") : Q(std::string(TextOf(word)));
}

// A dialog's fields above its Save and Cancel buttons.
void LayOutWithSaveAndCancel(QDialog& dialog, QFormLayout* form) {
  auto* ok = new QPushButton(WindowText("Save"));
  auto* cancel = new QPushButton(WindowText("Cancel"));
  // Save is the default button, so Enter in a field saves.
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

}  // namespace

// opened_ keeps the whole contact, so fields the form does not show, such as the id and version,
// reach Edited unchanged.
ContactDialog::ContactDialog(const Contact& contact, QWidget* owner) : QDialog(owner), opened_(contact) {
  setWindowTitle(contact.id == 0 ? WindowText("New contact") : WindowText("Edit contact"));
  auto* form = new QFormLayout;
  Name = new QLineEdit(Q(contact.name));
  Address = new QLineEdit(Q(contact.address));
  Address->setMinimumWidth(360);
  Postcode = new QLineEdit(Q(contact.postcode));
  Phones = new QLineEdit(Joined(contact.phones));
  Word = new QComboBox;
  // Item i is captioned with NameWord i, so the combo index and the enum value are the same number
  // here and in Edited.
  for (std::size_t i = 0; i < kNameWords.size(); ++i) Word->addItem(WordCaption(static_cast<NameWord>(i)));
  Word->setCurrentIndex(static_cast<int>(contact.word));
  Organisation = new QLineEdit(Q(contact.organisation));
  Groups = new QLineEdit(Joined(contact.groups));
  Note = new QPlainTextEdit(Q(contact.note));
  Note->setMaximumHeight(60);
  form->addRow(WindowText("Name:"), Name);
  form->addRow(WindowText("Address:"), Address);
  form->addRow(WindowText("Postcode:"), Postcode);
  form->addRow(WindowText("Phone:"), Phones);
  form->addRow(WindowText("Word after the name:"), Word);
  form->addRow(WindowText("Organisation:"), Organisation);
  form->addRow(WindowText("Groups:"), Groups);
  form->addRow(WindowText("Note:"), Note);
  LayOutWithSaveAndCancel(*this, form);
}

Contact ContactDialog::Edited() const {
  // Starts from the opened contact, so the id and version carry through to Save, which chooses
  // between Add and Update by the id.
  Contact c = opened_;
  c.name = U(Name->text());
  c.address = U(Address->text());
  c.postcode = U(Postcode->text());
  c.phones = Split(Phones->text());
  c.word = static_cast<NameWord>(Word->currentIndex());
  c.organisation = U(Organisation->text());
  c.groups = Split(Groups->text());
  // The note keeps its lines and spaces; it is the one field not trimmed.
  c.note = Note->toPlainText().toStdString();
  return c;
}

AddressBookWindow::AddressBookWindow(ContactStore store, AddressBookUse use, QWidget* owner)
    : QDialog(owner), store_(std::move(store)), use_(std::move(use)) {
  setObjectName("AddressBook");
  setWindowTitle(WindowText("Address book - %1", {store_.describe()}));
  SearchEdit = new QLineEdit;
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->setPlaceholderText(WindowText("Search: name, address, phone, organisation, or pinyin (zhangsan, zs)"));
  SearchEdit->setClearButtonEnabled(true);
  GroupBox = new QComboBox;
  GroupBox->setObjectName("GroupBox");
  // Six columns, in the order Find fills its cells.
  Table = new QTableWidget(0, 6);
  Table->setObjectName("Table");
  Table->setHorizontalHeaderLabels({WindowText("Name"), WindowText("Address"), WindowText("Postcode"),
                                    WindowText("Phone"), WindowText("Organisation"), WindowText("Groups")});
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  Table->setMinimumSize(720, 300);
  RecentList = new QListWidget;
  RecentList->setObjectName("RecentList");
  RecentList->setMaximumWidth(200);
  const auto button = [this](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  BtnRecipient = button(WindowText("&Recipient"), "BtnRecipient");
  // Recipient is the default button, so Enter uses the selected contact.
  BtnRecipient->setDefault(true);
  BtnSender = button(WindowText("&Sender"), "BtnSender");
  SenderBox = new QComboBox;
  SenderBox->setObjectName("SenderBox");
  BtnSenders = button(WindowText("&Manage senders…"), "BtnSenders");
  BtnPrint = button(WindowText("&Print chosen…"), "BtnPrint");
  BtnAdd = button(WindowText("&New…"), "BtnAdd");
  BtnEdit = button(WindowText("&Edit…"), "BtnEdit");
  BtnDelete = button(WindowText("&Delete"), "BtnDelete");
  BtnImport = button(WindowText("&Import…"), "BtnImport");
  BtnExport = button(WindowText("E&xport…"), "BtnExport");
  BtnClose = button(WindowText("Close"), "BtnClose");
  Note = new QLabel;
  Note->setObjectName("Note");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(WindowText("Find:")));
  top->addWidget(SearchEdit, 1);
  top->addWidget(new QLabel(WindowText("Group:")));
  top->addWidget(GroupBox);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(WindowText("Recent recipients:")));
  side->addWidget(RecentList);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Table, 1);
  middle->addLayout(side);
  auto* senders = new QHBoxLayout;
  senders->addWidget(new QLabel(WindowText("Sender:")));
  senders->addWidget(SenderBox, 1);
  senders->addWidget(BtnSender);
  senders->addWidget(BtnSenders);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BtnRecipient, BtnPrint}) buttons->addWidget(b);
  buttons->addSpacing(16);
  for (QPushButton* b : {BtnAdd, BtnEdit, BtnDelete, BtnImport, BtnExport}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(Note);
  layout->addLayout(senders);
  layout->addLayout(buttons);

  // Wraps each handler so that it runs inside Application::Guard when its signal fires.
  const auto guarded = [](auto handler) { return [handler] { Application::Guard(handler); }; };
  connect(SearchEdit, &QLineEdit::textChanged, this, guarded([this] { Find(); }));
  connect(GroupBox, &QComboBox::currentIndexChanged, this, guarded([this] { Find(); }));
  connect(Table, &QTableWidget::cellDoubleClicked, this, guarded([this] { UseAsRecipient(); }));
  connect(RecentList, &QListWidget::itemDoubleClicked, this, guarded([this] {
            // recent_ is filled together with RecentList, so the current row indexes it; the
            // bounds check covers the case where there is no current row.
            const int row = RecentList->currentRow();
            if (row >= 0 && row < static_cast<int>(recent_.size()) && use_.fillRecipient) {
              use_.fillRecipient(recent_[row]);
              // If marking the contact as used fails, the failure is shown, yet the recipient is
              // already filled and the window still closes.
              Talk([&] { store_.MarkUsed(recent_[row].id); });
              accept();
            }
          }));
  connect(BtnRecipient, &QPushButton::clicked, this, guarded([this] { UseAsRecipient(); }));
  connect(BtnSender, &QPushButton::clicked, this, guarded([this] { UseAsSender(); }));
  connect(BtnSenders, &QPushButton::clicked, this, guarded([this] {
            // The senders dialog asks through this window's Ask, so a supplied ask applies there
            // too; afterwards the sender box is refilled, since senders may have changed.
            SendersDialog dialog(
                store_, [this](const QString& question, const QStringList& answers) { return Ask(question, answers); },
                this);
            dialog.exec();
            Talk([this] { FillSenders(); });
          }));
  connect(BtnPrint, &QPushButton::clicked, this, guarded([this] { PrintChosen(); }));
  // A default Contact has id 0, which Save treats as new.
  connect(BtnAdd, &QPushButton::clicked, this, guarded([this] { Edit(Contact{}); }));
  connect(BtnEdit, &QPushButton::clicked, this, guarded([this] {
            const std::vector<Contact> chosen = Chosen();
            // Only the first chosen contact is edited.
            if (!chosen.empty()) Edit(chosen.front());
          }));
  connect(BtnDelete, &QPushButton::clicked, this, guarded([this] { Remove(); }));
  connect(BtnImport, &QPushButton::clicked, this, guarded([this] {
            const QString path = QFileDialog::getOpenFileName(
                this, WindowText("Import contacts"), {},
                WindowText("Contacts (*.vcf *.vcard *.csv *.tsv *.txt *.xlsx *.ods);;All files (*)"));
            if (!path.isEmpty()) Import(path);
          }));
  connect(BtnExport, &QPushButton::clicked, this, guarded([this] { Export(); }));
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

  // Groups are filled first because Find reads the chosen group; FillSenders also sets whether the
  // Sender button is enabled.
  Talk([this] {
    FillGroups();
    FillRecent();
    FillSenders();
    Find();
  });
  SearchEdit->setFocus();
}

int AddressBookWindow::Ask(const QString& question, const QStringList& answers) {
  // A supplied ask takes over every question.
  if (use_.ask) return use_.ask(question, answers);
  QMessageBox box(QMessageBox::Question, WindowText("Address book"), question, QMessageBox::NoButton, this);
  std::vector<QPushButton*> buttons;
  for (const QString& answer : answers) buttons.push_back(box.addButton(answer, QMessageBox::AcceptRole));
  box.exec();
  const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  // Returns the index of the answer clicked, or -1 when the box is closed without one.
  return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
}

bool AddressBookWindow::Talk(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Exception& e) {
    // Only Exception is shown here; the step stops at the throw, and the caller learns of it from
    // false.
    ShowMessageBox({MessageIcon::Error, WindowText("Address book"), QString::fromUtf8(e.what())});
    return false;
  }
}

void AddressBookWindow::FillGroups() {
  // Index 0 is All, which is remembered as an empty text.
  const QString was = GroupBox->currentIndex() > 0 ? GroupBox->currentText() : QString();
  // Signals are blocked so that clearing and refilling does not run Find on a half-built list.
  const QSignalBlocker quiet(GroupBox);
  GroupBox->clear();
  GroupBox->addItem(WindowText("All"));
  for (const std::string& group : store_.Groups()) GroupBox->addItem(Q(group));
  // A group that no longer exists is not found, and max turns the -1 into All.
  GroupBox->setCurrentIndex(std::max(0, GroupBox->findText(was)));
}

void AddressBookWindow::FillRecent() {
  // recent_ and the list rows match index for index, as the double-click handler needs.
  recent_ = store_.Recent();
  RecentList->clear();
  for (const Contact& c : recent_) RecentList->addItem(Q(c.name));
}

void AddressBookWindow::Find() {
  const QString typed = SearchEdit->text();
  if (GroupBox->currentIndex() > 0) {
    // With a group chosen, its members are shown, narrowed by the search when text was typed.
    shown_ = store_.Group(U(GroupBox->currentText()));
    // The search is asked with store_.Count() as its second argument, then members missing from
    // its result are removed by id.
    if (!typed.trimmed().isEmpty()) {
      // Within the group: what the search finds there.
      const std::vector<Contact> found = store_.Search(U(typed), store_.Count());
      std::erase_if(shown_, [&found](const Contact& c) {
        return std::none_of(found.begin(), found.end(), [&c](const Contact& f) { return f.id == c.id; });
      });
    }
  } else {
    // With All chosen, the search alone decides what is shown.
    shown_ = store_.Search(U(typed));
  }
  // Rows are rebuilt from shown_, and Chosen and PrintChosen rely on them matching it row for row.
  Table->setRowCount(static_cast<int>(shown_.size()));
  for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
    const Contact& c = shown_[row];
    const QString cells[] = {Q(c.name),        Q(c.address),      Q(c.postcode),
                             Joined(c.phones), Q(c.organisation), Joined(c.groups)};
    for (int column = 0; column < 6; ++column) Table->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  // The first row is selected so that Recipient works without a click.
  if (!shown_.empty()) Table->selectRow(0);
  Note->setText(shown_.empty() ? WindowText("No contact found")
                               : WindowText("%1 contacts found", {std::to_string(shown_.size())}));
}

std::vector<Contact> AddressBookWindow::Chosen() const {
  std::vector<Contact> chosen;
  for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
    // Rows past the end of shown_ are skipped.
    if (index.row() < static_cast<int>(shown_.size())) chosen.push_back(shown_[index.row()]);
  }
  return chosen;
}

void AddressBookWindow::UseAsRecipient() {
  const std::vector<Contact> chosen = Chosen();
  // Only the first chosen contact is used, and nothing happens without a fillRecipient.
  if (chosen.empty() || !use_.fillRecipient) return;
  use_.fillRecipient(chosen.front());
  Talk([&] { store_.MarkUsed(chosen.front().id); });
  accept();
}

void AddressBookWindow::FillSenders() {
  senders_ = store_.Senders();
  const QSignalBlocker quiet(SenderBox);
  SenderBox->clear();
  for (const Sender& s : senders_) {
    // The default sender becomes the current item; if several are marked default, the last one
    // wins.
    SenderBox->addItem(s.isDefault ? WindowText("%1 (default)", {s.label}) : Q(s.label));
    if (s.isDefault) SenderBox->setCurrentIndex(SenderBox->count() - 1);
  }
  // With no senders, a placeholder item is shown and the box and button are disabled;
  // UseAsSender's bounds check also refuses that placeholder.
  if (senders_.empty()) SenderBox->addItem(WindowText("(no sender yet: add one with Manage senders…)"));
  SenderBox->setEnabled(!senders_.empty());
  BtnSender->setEnabled(!senders_.empty());
}

void AddressBookWindow::UseAsSender() {
  const int index = SenderBox->currentIndex();
  // The index must fall within senders_, which rules out the placeholder shown when there are no
  // senders.
  if (index < 0 || index >= static_cast<int>(senders_.size()) || !use_.fillSender) return;
  use_.fillSender(senders_[index]);
  accept();
}

void AddressBookWindow::PrintChosen() {
  std::vector<Contact> chosen = Chosen();
  // With a group chosen and at most one row selected, the whole shown group is printed. Find
  // selects one row by itself, so opening a group and pressing Print prints all of it, within the
  // search.
  if (chosen.size() <= 1 && GroupBox->currentIndex() > 0) chosen = shown_;  // the whole group
  if (chosen.empty() || !use_.printList) return;
  use_.printList(chosen);
}

void AddressBookWindow::Edit(Contact contact) {
  // Reopens the editor with the user's edits for as long as Save asks for another try, so nothing
  // typed is lost; Cancel returns without a refresh.
  for (;;) {
    ContactDialog dialog(contact, this);
    if (dialog.exec() != QDialog::Accepted) return;
    contact = dialog.Edited();
    if (Save(contact) != Saving::kAgain) break;
  }
  // Refreshed after saving or giving up, since groups may have changed.
  Talk([this] {
    FillGroups();
    Find();
  });
}

AddressBookWindow::Saving AddressBookWindow::Save(Contact& contact) {
  try {
    // An id of 0 means a new contact, which is added with no conflict handling.
    if (contact.id == 0) {
      store_.Add(contact);
      return Saving::kDone;
    }
    const SaveOutcome saved = store_.Update(contact);
    if (saved.kind == SaveOutcome::Kind::kSaved) return Saving::kDone;
    if (saved.kind == SaveOutcome::Kind::kDeleted) {
      // Answer 0 clears the id and saves again as a new contact; any other answer, including a
      // closed box (-1), gives up.
      if (Ask(WindowText("%1 was deleted by someone else. Save your changes as a new contact?", {contact.name}),
              {WindowText("Save as a new contact"), WindowText("Give up")}) != 0) {
        return Saving::kGivenUp;
      }
      contact.id = 0;
      return Save(contact);
    }
    // Changed meanwhile: theirs shown beside ours, and asked about.
    const Contact theirs = saved.stored;
    const auto fields = [](const Contact& c) {
      return QStringList{Q(c.name), Q(c.address), Q(c.postcode)}.join(WindowText(", "));
    };
    // Anything other than saved or deleted lands here as a change made by someone else; theirs and
    // ours are shown by name, address and postcode.
    const int answer = Ask(WindowText("Someone else changed this contact while you edited it:\n\nTheirs: %1\nYours: %2",
                                      {fields(theirs), fields(contact)}),
                           {WindowText("Write mine over theirs"), WindowText("Keep theirs"), WindowText("Edit again")});
    // Keep theirs gives up and leaves the stored contact as they wrote it.
    if (answer == 1) return Saving::kGivenUp;
    // Over their version, now that it has been seen.
    contact.version = theirs.version;
    // Answer 0 retries at once and may conflict again if the contact changed once more; Edit again
    // or a closed box reopens the editor with our values and their version.
    return answer == 0 ? Save(contact) : Saving::kAgain;
  } catch (const StoreUnavailable& e) {
    ShowMessageBox({MessageIcon::Error, WindowText("Address book"),
                    WindowText("%1\n\nYour changes are kept; you can save them again.", {std::string(e.what())})});
    // kAgain makes Edit reopen the dialog with the edits.
    return Saving::kAgain;
  }
}

void AddressBookWindow::Remove() {
  const std::vector<Contact> chosen = Chosen();
  if (chosen.empty()) return;
  // Nothing is removed unless the first answer, Delete, is chosen.
  if (Ask(WindowText("Delete %1 contacts?", {std::to_string(chosen.size())}),
          {WindowText("Delete"), WindowText("Cancel")}) != 0) {
    return;
  }
  Talk([&] {
    for (const Contact& c : chosen) {
      // A conflict is reported for its contact and the loop goes on; a thrown failure stops it,
      // leaving later contacts in place, and skips the refresh.
      if (store_.Remove(c).kind == SaveOutcome::Kind::kConflict) {
        ShowMessageBox({MessageIcon::Information, WindowText("Address book"),
                        WindowText("%1 was changed by someone else and not deleted.", {c.name})});
      }
    }
    FillGroups();
    Find();
  });
}

void AddressBookWindow::Import(const QString& path) {
  Talk([&] {
    auto read = ReadContactsFile(path.toStdString());
    // A refusal comes back as text and is shown without touching the store.
    if (auto* refused = std::get_if<std::string>(&read)) {
      ShowMessageBox({MessageIcon::Error, WindowText("Import contacts"), Q(*refused)});
      return;
    }
    const ImportPlan plan = store_.PlanImport(std::get<std::vector<Contact>>(std::move(read)));
    // Merge is the choice when no duplicates were found.
    DuplicateChoice choice = DuplicateChoice::kMerge;
    if (!plan.duplicates.empty()) {
      const int answer =
          Ask(WindowText("%1 contacts have the name and address of one in the address book (such as "
                         "%2).",
                         {std::to_string(plan.duplicates.size()), plan.duplicates.front().incoming.name}),
              {WindowText("Merge"), WindowText("Keep both"), WindowText("Skip"), WindowText("Cancel the import")});
      // -1 (closed) and 3 (Cancel the import) stop before anything is imported.
      if (answer < 0 || answer > 2) return;
      choice = answer == 0   ? DuplicateChoice::kMerge
               : answer == 1 ? DuplicateChoice::kKeepBoth
                             : DuplicateChoice::kSkip;
    }
    const ImportCount count = store_.Import(plan, choice);
    Note->setText(
        WindowText("Imported: %1 added, %2 merged, %3 skipped",
                   {std::to_string(count.added), std::to_string(count.merged), std::to_string(count.skipped)}));
    FillGroups();
    // Find overwrites Note with its count, so the import summary is saved here and put back
    // afterwards.
    const QString note = Note->text();
    Find();
    Note->setText(note);
  });
}

void AddressBookWindow::Export() {
  // The suggested name is contacts.vcf. A refusal text from WriteContactsFile is shown here, and a
  // thrown failure is shown by Talk.
  const QString path = QFileDialog::getSaveFileName(this, WindowText("Export the address book"), "contacts.vcf",
                                                    QString::fromUtf8("vCard 4.0 (*.vcf);;CSV (*.csv)"));
  if (path.isEmpty()) return;
  Talk([&] {
    if (auto refused = WriteContactsFile(path.toStdString(), store_.All())) {
      ShowMessageBox({MessageIcon::Error, WindowText("Export the address book"), Q(*refused)});
    }
  });
}

SenderDialog::SenderDialog(const Sender& sender, QWidget* owner) : QDialog(owner), opened_(sender) {
  setWindowTitle(sender.id == 0 ? WindowText("New sender") : WindowText("Edit sender"));
  Label = new QLineEdit(Q(sender.label));
  Label->setPlaceholderText(WindowText("such as a department"));
  Name = new QLineEdit(Q(sender.name));
  Address = new QLineEdit(Q(sender.address));
  Address->setMinimumWidth(360);
  Postcode = new QLineEdit(Q(sender.postcode));
  Default = new QCheckBox(WindowText("The default sender"));
  Default->setChecked(sender.isDefault);
  auto* form = new QFormLayout;
  form->addRow(WindowText("Called:"), Label);
  form->addRow(WindowText("Name:"), Name);
  form->addRow(WindowText("Address:"), Address);
  form->addRow(WindowText("Postcode:"), Postcode);
  form->addRow(QString(), Default);
  LayOutWithSaveAndCancel(*this, form);
}

Sender SenderDialog::Edited() const {
  Sender s = opened_;
  s.name = U(Name->text());
  s.label = U(Label->text());
  // An empty label falls back to the name.
  if (s.label.empty()) s.label = s.name;
  s.address = U(Address->text());
  s.postcode = U(Postcode->text());
  s.isDefault = Default->isChecked();
  return s;
}

SendersDialog::SendersDialog(ContactStore& store, std::function<int(const QString&, const QStringList&)> ask,
                             QWidget* owner)
    : QDialog(owner), store_(store), ask_(std::move(ask)) {
  setObjectName("Senders");
  setWindowTitle(WindowText("Senders"));
  List = new QListWidget;
  List->setObjectName("SenderList");
  List->setMinimumSize(620, 160);
  const auto button = [this](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  BtnAdd = button(WindowText("&New…"), "BtnAdd");
  BtnEdit = button(WindowText("&Edit…"), "BtnEdit");
  BtnDelete = button(WindowText("&Delete"), "BtnDelete");
  BtnDefault = button(WindowText("Make de&fault"), "BtnDefault");
  BtnClose = button(WindowText("Close"), "BtnClose");
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {BtnAdd, BtnEdit, BtnDelete, BtnDefault}) side->addWidget(b);
  side->addStretch();
  side->addWidget(BtnClose);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(List, 1);
  layout->addLayout(side);

  const auto guarded = [](auto handler) { return [handler] { Application::Guard(handler); }; };
  // Shared by New, Edit and double-click; only an accepted dialog is saved.
  const auto edit = [this](const Sender& sender) {
    SenderDialog dialog(sender, this);
    if (dialog.exec() == QDialog::Accepted) Save(dialog.Edited());
  };
  connect(BtnAdd, &QPushButton::clicked, this, guarded([edit] { edit(Sender{}); }));
  connect(BtnEdit, &QPushButton::clicked, this, guarded([this, edit] {
            if (const Sender* chosen = Chosen()) edit(*chosen);
          }));
  connect(List, &QListWidget::itemDoubleClicked, this, guarded([this, edit] {
            if (const Sender* chosen = Chosen()) edit(*chosen);
          }));
  connect(BtnDelete, &QPushButton::clicked, this, guarded([this] { RemoveChosen(); }));
  connect(BtnDefault, &QPushButton::clicked, this, guarded([this] { MakeChosenDefault(); }));
  // Close accepts; each change is saved when it is made, not on close.
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
  Talk([this] { Fill(); });
}

bool SendersDialog::Talk(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Exception& e) {
    ShowMessageBox({MessageIcon::Error, WindowText("Senders"), QString::fromUtf8(e.what())});
    return false;
  }
}

void SendersDialog::Fill() {
  // The current row is kept by index and clamped to the new list: with three senders and the last
  // one deleted, row 2 becomes row 1.
  const int was = List->currentRow();
  senders_ = store_.Senders();
  List->clear();
  for (const Sender& s : senders_) {
    const QString line = WindowText("%1: %2, %3 %4", {s.label, s.name, s.address, s.postcode});
    List->addItem(s.isDefault ? WindowText("%1 (default)", {line}) : line);
  }
  if (!senders_.empty()) List->setCurrentRow(std::clamp(was, 0, static_cast<int>(senders_.size()) - 1));
  // Edit, Delete and Make default need a sender to act on.
  for (QPushButton* b : {BtnEdit, BtnDelete, BtnDefault}) b->setEnabled(!senders_.empty());
}

const Sender* SendersDialog::Chosen() const {
  const int row = List->currentRow();
  // The pointer points into senders_, which Fill replaces, so callers copy the sender before
  // anything that refills the list.
  return row >= 0 && row < static_cast<int>(senders_.size()) ? &senders_[row] : nullptr;
}

void SendersDialog::Save(Sender sender) {
  Talk([&] {
    store_.SaveSender(sender);
    Fill();
    // After the refill, the saved sender's row is selected again by its id.
    for (std::size_t i = 0; i < senders_.size(); ++i) {
      if (senders_[i].id == sender.id) List->setCurrentRow(static_cast<int>(i));
    }
  });
}

void SendersDialog::RemoveChosen() {
  const Sender* chosen = Chosen();
  if (!chosen) return;
  // Copied because Fill, after the removal, replaces senders_ and with it what the pointer points
  // to.
  const Sender gone = *chosen;
  const QString question = WindowText("Delete the sender %1?", {gone.label});
  const QStringList answers = {WindowText("Delete"), WindowText("Cancel")};
  if (ask_(question, answers) != 0) return;
  Talk([&] {
    store_.RemoveSender(gone.id);
    Fill();
  });
}

void SendersDialog::MakeChosenDefault() {
  const Sender* chosen = Chosen();
  if (!chosen) return;
  Sender made = *chosen;
  // Saved through Save, so the list is refilled and this sender stays selected.
  made.isDefault = true;
  Save(made);
}

}  // namespace quillora
