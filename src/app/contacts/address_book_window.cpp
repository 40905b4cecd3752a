#include "app/contacts/address_book_window.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/contacts/contact_list.h"
#include "platform/application/application.h"
#include "platform/application/message_boxes.h"
#include "platform/contacts/contact_files.h"

namespace quillora {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string U(const QString& text) { return text.trimmed().toStdString(); }

QString Joined(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list << Q(item);
  return list.join("；");
}

std::vector<std::string> Split(const QString& text) {
  std::vector<std::string> items;
  for (const QString& item : QString(text).replace("；", ";").split(';')) {
    const std::string kept = U(item);
    if (!kept.empty() && std::find(items.begin(), items.end(), kept) == items.end()) items.push_back(kept);
  }
  return items;
}

QString WordCaption(NameWord word) {
  return word == NameWord::kNone ? QString::fromUtf8("（无）") : Q(std::string(TextOf(word)));
}

}  // namespace

ContactDialog::ContactDialog(const Contact& contact, QWidget* owner) : QDialog(owner), opened_(contact) {
  setWindowTitle(contact.id == 0 ? QString::fromUtf8("新建联系人") : QString::fromUtf8("编辑联系人"));
  auto* form = new QFormLayout;
  Name = new QLineEdit(Q(contact.name));
  Address = new QLineEdit(Q(contact.address));
  Address->setMinimumWidth(360);
  Postcode = new QLineEdit(Q(contact.postcode));
  Phones = new QLineEdit(Joined(contact.phones));
  Word = new QComboBox;
  for (std::size_t i = 0; i < kNameWords.size(); ++i) Word->addItem(WordCaption(static_cast<NameWord>(i)));
  Word->setCurrentIndex(static_cast<int>(contact.word));
  Organisation = new QLineEdit(Q(contact.organisation));
  Groups = new QLineEdit(Joined(contact.groups));
  Note = new QPlainTextEdit(Q(contact.note));
  Note->setMaximumHeight(60);
  form->addRow(QString::fromUtf8("姓名："), Name);
  form->addRow(QString::fromUtf8("地址："), Address);
  form->addRow(QString::fromUtf8("邮编："), Postcode);
  form->addRow(QString::fromUtf8("电话："), Phones);
  form->addRow(QString::fromUtf8("称谓："), Word);
  form->addRow(QString::fromUtf8("单位："), Organisation);
  form->addRow(QString::fromUtf8("分组："), Groups);
  form->addRow(QString::fromUtf8("备注："), Note);
  auto* ok = new QPushButton(QString::fromUtf8("保存"));
  auto* cancel = new QPushButton(QString::fromUtf8("取消"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

Contact ContactDialog::Edited() const {
  Contact c = opened_;
  c.name = U(Name->text());
  c.address = U(Address->text());
  c.postcode = U(Postcode->text());
  c.phones = Split(Phones->text());
  c.word = static_cast<NameWord>(Word->currentIndex());
  c.organisation = U(Organisation->text());
  c.groups = Split(Groups->text());
  c.note = Note->toPlainText().toStdString();
  return c;
}

AddressBookWindow::AddressBookWindow(ContactStore store, AddressBookUse use, QWidget* owner)
    : QDialog(owner), store_(std::move(store)), use_(std::move(use)) {
  setObjectName("AddressBook");
  setWindowTitle(QString::fromUtf8("通讯录 - ") + Q(store_.describe()));
  SearchEdit = new QLineEdit;
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->setPlaceholderText(QString::fromUtf8("搜索：姓名、地址、电话、单位，或拼音（zhangsan、zs）"));
  SearchEdit->setClearButtonEnabled(true);
  GroupBox = new QComboBox;
  GroupBox->setObjectName("GroupBox");
  Table = new QTableWidget(0, 6);
  Table->setObjectName("Table");
  Table->setHorizontalHeaderLabels({QString::fromUtf8("姓名"), QString::fromUtf8("地址"), QString::fromUtf8("邮编"),
                                    QString::fromUtf8("电话"), QString::fromUtf8("单位"), QString::fromUtf8("分组")});
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  Table->setMinimumSize(720, 300);
  RecentList = new QListWidget;
  RecentList->setObjectName("RecentList");
  RecentList->setMaximumWidth(200);
  const auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  BtnRecipient = button("收信人(&R)", "BtnRecipient");
  BtnRecipient->setDefault(true);
  BtnSender = button("发信人(&S)", "BtnSender");
  BtnPrint = button("打印所选(&P)…", "BtnPrint");
  BtnAdd = button("新建(&N)…", "BtnAdd");
  BtnEdit = button("编辑(&E)…", "BtnEdit");
  BtnDelete = button("删除(&D)", "BtnDelete");
  BtnImport = button("导入(&I)…", "BtnImport");
  BtnExport = button("导出(&X)…", "BtnExport");
  BtnClose = button("关闭", "BtnClose");
  Note = new QLabel;
  Note->setObjectName("Note");

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QString::fromUtf8("查找：")));
  top->addWidget(SearchEdit, 1);
  top->addWidget(new QLabel(QString::fromUtf8("分组：")));
  top->addWidget(GroupBox);
  auto* side = new QVBoxLayout;
  side->addWidget(new QLabel(QString::fromUtf8("最近的收信人：")));
  side->addWidget(RecentList);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Table, 1);
  middle->addLayout(side);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BtnRecipient, BtnSender, BtnPrint}) buttons->addWidget(b);
  buttons->addSpacing(16);
  for (QPushButton* b : {BtnAdd, BtnEdit, BtnDelete, BtnImport, BtnExport}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(Note);
  layout->addLayout(buttons);

  const auto guarded = [](auto handler) { return [handler] { Application::Guard(handler); }; };
  connect(SearchEdit, &QLineEdit::textChanged, this, guarded([this] { Find(); }));
  connect(GroupBox, &QComboBox::currentIndexChanged, this, guarded([this] { Find(); }));
  connect(Table, &QTableWidget::cellDoubleClicked, this, guarded([this] { UseAsRecipient(); }));
  connect(RecentList, &QListWidget::itemDoubleClicked, this, guarded([this] {
            const int row = RecentList->currentRow();
            if (row >= 0 && row < static_cast<int>(recent_.size()) && use_.fillRecipient) {
              use_.fillRecipient(recent_[row]);
              accept();
            }
          }));
  connect(BtnRecipient, &QPushButton::clicked, this, guarded([this] { UseAsRecipient(); }));
  connect(BtnSender, &QPushButton::clicked, this, guarded([this] { UseAsSender(); }));
  connect(BtnPrint, &QPushButton::clicked, this, guarded([this] { PrintChosen(); }));
  connect(BtnAdd, &QPushButton::clicked, this, guarded([this] { Edit(Contact{}); }));
  connect(BtnEdit, &QPushButton::clicked, this, guarded([this] {
            const std::vector<Contact> chosen = Chosen();
            if (!chosen.empty()) Edit(chosen.front());
          }));
  connect(BtnDelete, &QPushButton::clicked, this, guarded([this] { Remove(); }));
  connect(BtnImport, &QPushButton::clicked, this, guarded([this] {
            const QString path = QFileDialog::getOpenFileName(
                this, QString::fromUtf8("导入联系人"), {},
                QString::fromUtf8("联系人 (*.vcf *.vcard *.csv *.tsv *.txt *.xlsx *.ods);;所有文件 (*)"));
            if (!path.isEmpty()) Import(path);
          }));
  connect(BtnExport, &QPushButton::clicked, this, guarded([this] { Export(); }));
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

  Talk([this] {
    FillGroups();
    FillRecent();
    Find();
  });
  SearchEdit->setFocus();
}

int AddressBookWindow::Ask(const QString& question, const QStringList& answers) {
  if (use_.ask) return use_.ask(question, answers);
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("通讯录"), question, QMessageBox::NoButton, this);
  std::vector<QPushButton*> buttons;
  for (const QString& answer : answers) buttons.push_back(box.addButton(answer, QMessageBox::AcceptRole));
  box.exec();
  const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
}

bool AddressBookWindow::Talk(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const Exception& e) {
    ShowMessageBox({MessageIcon::Error, QString::fromUtf8("通讯录"), QString::fromUtf8(e.what())});
    return false;
  }
}

void AddressBookWindow::FillGroups() {
  const QString was = GroupBox->currentIndex() > 0 ? GroupBox->currentText() : QString();
  const QSignalBlocker quiet(GroupBox);
  GroupBox->clear();
  GroupBox->addItem(QString::fromUtf8("全部"));
  for (const std::string& group : store_.Groups()) GroupBox->addItem(Q(group));
  GroupBox->setCurrentIndex(std::max(0, GroupBox->findText(was)));
}

void AddressBookWindow::FillRecent() {
  recent_ = store_.Recent();
  RecentList->clear();
  for (const Contact& c : recent_) RecentList->addItem(Q(c.name));
}

void AddressBookWindow::Find() {
  const QString typed = SearchEdit->text();
  if (GroupBox->currentIndex() > 0) {
    shown_ = store_.Group(U(GroupBox->currentText()));
    if (!typed.trimmed().isEmpty()) {
      // Within the group: what the search finds there.
      const std::vector<Contact> found = store_.Search(U(typed), store_.Count());
      std::erase_if(shown_, [&found](const Contact& c) {
        return std::none_of(found.begin(), found.end(), [&c](const Contact& f) { return f.id == c.id; });
      });
    }
  } else {
    shown_ = store_.Search(U(typed));
  }
  Table->setRowCount(static_cast<int>(shown_.size()));
  for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
    const Contact& c = shown_[row];
    const QString cells[] = {Q(c.name),        Q(c.address),      Q(c.postcode),
                             Joined(c.phones), Q(c.organisation), Joined(c.groups)};
    for (int column = 0; column < 6; ++column) Table->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
  if (!shown_.empty()) Table->selectRow(0);
  Note->setText(shown_.empty() ? QString::fromUtf8("没有找到联系人")
                               : QString::fromUtf8("找到 %1 个联系人").arg(shown_.size()));
}

std::vector<Contact> AddressBookWindow::Chosen() const {
  std::vector<Contact> chosen;
  for (const QModelIndex& index : Table->selectionModel()->selectedRows()) {
    if (index.row() < static_cast<int>(shown_.size())) chosen.push_back(shown_[index.row()]);
  }
  return chosen;
}

void AddressBookWindow::UseAsRecipient() {
  const std::vector<Contact> chosen = Chosen();
  if (chosen.empty() || !use_.fillRecipient) return;
  use_.fillRecipient(chosen.front());
  Talk([&] { store_.MarkUsed(chosen.front().id); });
  accept();
}

void AddressBookWindow::UseAsSender() {
  const std::vector<Contact> chosen = Chosen();
  if (chosen.empty() || !use_.fillSender) return;
  use_.fillSender(chosen.front());
  accept();
}

void AddressBookWindow::PrintChosen() {
  std::vector<Contact> chosen = Chosen();
  if (chosen.size() <= 1 && GroupBox->currentIndex() > 0) chosen = shown_;  // the whole group
  if (chosen.empty() || !use_.printList) return;
  use_.printList(chosen);
}

void AddressBookWindow::Edit(Contact contact) {
  for (;;) {
    ContactDialog dialog(contact, this);
    if (dialog.exec() != QDialog::Accepted) return;
    contact = dialog.Edited();
    if (Save(contact) != Saving::kAgain) break;
  }
  Talk([this] {
    FillGroups();
    Find();
  });
}

AddressBookWindow::Saving AddressBookWindow::Save(Contact& contact) {
  try {
    if (contact.id == 0) {
      store_.Add(contact);
      return Saving::kDone;
    }
    const SaveOutcome saved = store_.Update(contact);
    if (saved.kind == SaveOutcome::Kind::kSaved) return Saving::kDone;
    if (saved.kind == SaveOutcome::Kind::kDeleted) {
      if (Ask(QString::fromUtf8("%1 已被别人删除。要把您的修改另存为新联系人吗？").arg(Q(contact.name)),
              {QString::fromUtf8("另存为新联系人"), QString::fromUtf8("放弃")}) != 0) {
        return Saving::kGivenUp;
      }
      contact.id = 0;
      return Save(contact);
    }
    // Changed meanwhile: theirs shown beside ours, and asked about.
    const Contact theirs = saved.stored;
    const int answer =
        Ask(QString::fromUtf8("别人在您编辑时修改了这个联系人：\n\n他们的：%1，%2，%3\n您的：%4，%5，%6")
                .arg(Q(theirs.name), Q(theirs.address), Q(theirs.postcode), Q(contact.name), Q(contact.address),
                     Q(contact.postcode)),
            {QString::fromUtf8("用我的覆盖"), QString::fromUtf8("保留他们的"), QString::fromUtf8("再改一改")});
    if (answer == 1) return Saving::kGivenUp;
    // Over their version, now that it has been seen.
    contact.version = theirs.version;
    return answer == 0 ? Save(contact) : Saving::kAgain;
  } catch (const StoreUnavailable& e) {
    ShowMessageBox({MessageIcon::Error, QString::fromUtf8("通讯录"),
                    QString::fromUtf8(e.what()) + QString::fromUtf8("\n\n您的修改还在，可以再保存一次。")});
    return Saving::kAgain;
  }
}

void AddressBookWindow::Remove() {
  const std::vector<Contact> chosen = Chosen();
  if (chosen.empty()) return;
  if (Ask(QString::fromUtf8("删除 %1 个联系人吗？").arg(chosen.size()),
          {QString::fromUtf8("删除"), QString::fromUtf8("取消")}) != 0) {
    return;
  }
  Talk([&] {
    for (const Contact& c : chosen) {
      if (store_.Remove(c).kind == SaveOutcome::Kind::kConflict) {
        ShowMessageBox({MessageIcon::Information, QString::fromUtf8("通讯录"),
                        QString::fromUtf8("%1 已被别人修改，未删除。").arg(Q(c.name))});
      }
    }
    FillGroups();
    Find();
  });
}

void AddressBookWindow::Import(const QString& path) {
  Talk([&] {
    auto read = ReadContactsFile(path.toStdString());
    if (auto* refused = std::get_if<std::string>(&read)) {
      ShowMessageBox({MessageIcon::Error, QString::fromUtf8("导入联系人"), Q(*refused)});
      return;
    }
    const ImportPlan plan = store_.PlanImport(std::get<std::vector<Contact>>(std::move(read)));
    DuplicateChoice choice = DuplicateChoice::kMerge;
    if (!plan.duplicates.empty()) {
      const int answer = Ask(QString::fromUtf8("%1 个联系人的姓名和地址与通讯录中的相同（如 %2）。")
                                 .arg(plan.duplicates.size())
                                 .arg(Q(plan.duplicates.front().incoming.name)),
                             {QString::fromUtf8("合并"), QString::fromUtf8("都保留"), QString::fromUtf8("跳过"),
                              QString::fromUtf8("取消导入")});
      if (answer < 0 || answer > 2) return;
      choice = answer == 0   ? DuplicateChoice::kMerge
               : answer == 1 ? DuplicateChoice::kKeepBoth
                             : DuplicateChoice::kSkip;
    }
    const ImportCount count = store_.Import(plan, choice);
    Note->setText(
        QString::fromUtf8("已导入：新增 %1，合并 %2，跳过 %3").arg(count.added).arg(count.merged).arg(count.skipped));
    FillGroups();
    const QString note = Note->text();
    Find();
    Note->setText(note);
  });
}

void AddressBookWindow::Export() {
  const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("导出通讯录"), "contacts.vcf",
                                                    QString::fromUtf8("vCard 4.0 (*.vcf);;CSV (*.csv)"));
  if (path.isEmpty()) return;
  Talk([&] {
    if (auto refused = WriteContactsFile(path.toStdString(), store_.All())) {
      ShowMessageBox({MessageIcon::Error, QString::fromUtf8("导出通讯录"), Q(*refused)});
    }
  });
}

}  // namespace quillora
