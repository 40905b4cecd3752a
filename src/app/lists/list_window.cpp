#include "app/lists/list_window.h"

#include <QBrush>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <utility>

#include "app/job_feedback.h"
#include "app/preview/preview_view.h"
#include "core/base/exception.h"
#include "core/lists/row_ranges.h"
#include "core/printing/job_split.h"
#include "core/printing/print_command.h"
#include "core/printing/printer_calibration.h"
#include "core/printing/printer_in_use.h"
#include "core/text/excerpt.h"
#include "platform/application/message_boxes.h"
#include "platform/lists/spreadsheet.h"
#include "platform/paint/envelope_preview.h"
#include "platform/scheduler/job_outcome.h"

namespace quillora {
namespace {

QString Chinese(const char* text) { return QString::fromUtf8(text); }
QString Shown(const Texts& text) { return QString::fromStdString(FromTexts(text)); }

constexpr int kDefaultPerJob = 10;
constexpr int kMostPerJob = 500;

// "收信人邮编“1O1”不是数字（信封格式有误）": the field as its label names
// it, the value and the prompt Print would show.
QString RowFault(const ListRow& row) {
  if (!row.refusal)
    return row.otherSize ? Chinese("信封尺寸与第一个可打印的行不同，一个地址表只印一种尺寸") : QString();
  const Refusal& refusal = *row.refusal;
  const FieldKey* field = FindField(refusal.field);
  const QString name = field ? QString::fromUtf8(field->name.data(), field->name.size())
                             : QString::fromUtf8(refusal.field.data(), refusal.field.size());
  const QString value =
      field ? Chinese("“") + QString::fromStdString(Excerpt(FromTexts(row.fields.*field->member))) + Chinese("”")
            : QString();
  QString fault;
  const bool empty = field && (row.fields.*field->member).empty();
  switch (empty ? Refusal::Fault::Empty : refusal.fault) {
    case Refusal::Fault::Empty: fault = Chinese("为空"); break;
    case Refusal::Fault::NotANumber: fault = value + Chinese("不是数字"); break;
    case Refusal::Fault::OutOfRange: fault = value + Chinese("超出范围"); break;
    case Refusal::Fault::TooLong: fault = value + Chinese("太长，无法打印"); break;
  }
  return name + fault + Chinese("（") + Shown(refusal.message) + Chinese("）");
}

QPushButton* NewButton(const char* name, const char* caption, QWidget* owner) {
  auto* button = new QPushButton(Chinese(caption), owner);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

ListWindow::ListWindow(ListTemplate setup, QWidget* owner) : QDialog(owner), setup_(std::move(setup)) {
  setObjectName("ListWindow");
  setWindowTitle(Chinese("打印地址表"));
  BtnOpen = NewButton("BtnOpen", "打开地址表(&O)…", this);
  FileLabel = new QLabel(Chinese("尚未打开地址表：CSV、TSV（GB18030 或 UTF-8）、.xlsx 或 .ods"), this);
  FileLabel->setObjectName("FileLabel");
  Table = new QTableWidget(this);
  Table->setObjectName("Table");
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->verticalHeader()->hide();
  auto* rangeLabel = new QLabel(Chinese("行范围(&G)："), this);
  RangeEdit = new QLineEdit(this);
  RangeEdit->setObjectName("RangeEdit");
  RangeEdit->setPlaceholderText(Chinese("例如 2-20,35,40-"));
  rangeLabel->setBuddy(RangeEdit);
  BtnRange = NewButton("BtnRange", "勾选这些行(&K)", this);
  RangeNote = new QLabel(this);
  RangeNote->setObjectName("RangeNote");
  Preview = new PreviewView(this);
  Preview->setObjectName("Preview");
  Preview->setMinimumSize(320, 220);
  auto* perJobLabel = new QLabel(Chinese("每个作业的信封数(&J)："), this);
  PerJob = new QSpinBox(this);
  PerJob->setObjectName("PerJob");
  PerJob->setRange(1, kMostPerJob);
  PerJob->setValue(kDefaultPerJob);
  PerJob->setToolTip(Chinese("一次放进进纸器的信封数，通常 10 到 50 个"));
  perJobLabel->setBuddy(PerJob);
  BtnPrint = NewButton("BtnPrint", "打印勾选的行(&P)", this);
  BtnClose = NewButton("BtnClose", "关闭", this);
  Outcome = new QLabel(this);
  Outcome->setObjectName("Outcome");
  Outcome->setWordWrap(true);

  auto* top = new QHBoxLayout;
  top->addWidget(BtnOpen);
  top->addWidget(FileLabel, 1);
  auto* range = new QHBoxLayout;
  range->addWidget(rangeLabel);
  range->addWidget(RangeEdit, 1);
  range->addWidget(BtnRange);
  auto* left = new QVBoxLayout;
  left->addWidget(Table, 1);
  left->addLayout(range);
  left->addWidget(RangeNote);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 3);
  middle->addWidget(Preview, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(perJobLabel);
  bottom->addWidget(PerJob);
  bottom->addStretch(1);
  bottom->addWidget(BtnPrint);
  bottom->addWidget(BtnClose);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(middle, 1);
  all->addWidget(Outcome);
  all->addLayout(bottom);
  resize(960, 560);

  step_.setSingleShot(true);
  step_.setInterval(0);
  poll_.setInterval(JobFeedback::kPollMilliseconds);
  connect(&step_, &QTimer::timeout, this, &ListWindow::Step);
  connect(&poll_, &QTimer::timeout, this, &ListWindow::Poll);
  connect(BtnOpen, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, Chinese("打开地址表"), {},
                                                      Chinese("地址表 (*.csv *.tsv *.txt *.xlsx *.ods);;所有文件 (*)"));
    if (!path.isEmpty()) Open(path);
  });
  connect(BtnRange, &QPushButton::clicked, this, [this] {
    const auto why = CheckRanges(RangeEdit->text());
    RangeNote->setText(why.value_or(QString()));
  });
  connect(RangeEdit, &QLineEdit::returnPressed, BtnRange, &QPushButton::click);
  connect(BtnPrint, &QPushButton::clicked, this, &ListWindow::PrintChecked);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(Table, &QTableWidget::currentCellChanged, this, &ListWindow::ShowPreview);
}

ListWindow::~ListWindow() = default;

bool ListWindow::Open(const QString& path) {
  if (running_) return false;
  const std::string file = path.toStdString();
  const std::string name = Excerpt(QFileInfo(path).fileName().toStdString(), kNameChars);
  const auto refuse = [&](const AddressListError& error) {
    ShowMessageBox(
        {MessageIcon::Error, windowTitle(),
         QString::fromStdString(DescribePlace(name, error.sheet, error.line, error.column) + ": " + error.message)});
    return false;
  };
  try {
    auto opened = OpenAddressList(file, {});
    if (const auto* error = std::get_if<AddressListError>(&opened)) return refuse(*error);
    auto laid = LayOutListRows(std::get<AddressListReader>(opened), setup_.fields, setup_.notice);
    if (const auto* error = std::get_if<AddressListError>(&laid)) return refuse(*error);
    rows_ = std::get<ListRows>(std::move(laid));
  } catch (const Exception& failure) {
    ShowMessageBox({MessageIcon::Error, windowTitle(), QString::fromStdString(failure.what())});
    return false;
  }
  std::size_t bad = 0;
  for (const ListRow& row : rows_.rows) bad += row.printable() ? 0 : 1;
  FileLabel->setText(QString::fromStdString(name) + Chinese("：%1 行").arg(rows_.rows.size()) +
                     (bad ? Chinese("，其中 %1 行不能打印").arg(bad) : QString()));
  Outcome->clear();
  ShowRows();
  return true;
}

void ListWindow::ShowRows() {
  const int columns = static_cast<int>(rows_.columns.size());
  Table->clear();
  Table->setColumnCount(columns + 2);
  QStringList heads{Chinese("行")};
  for (const FieldKey* field : rows_.columns) heads << QString::fromUtf8(field->name.data(), field->name.size());
  heads << Chinese("问题");
  Table->setHorizontalHeaderLabels(heads);
  Table->setRowCount(static_cast<int>(rows_.rows.size()));
  const QBrush badBackground(QColor(255, 225, 225));
  for (std::size_t r = 0; r < rows_.rows.size(); ++r) {
    const ListRow& row = rows_.rows[r];
    const int at = static_cast<int>(r);
    auto* line = new QTableWidgetItem(QString::number(row.line));
    if (row.printable()) {
      line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      line->setCheckState(Qt::Checked);
    } else {
      line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    Table->setItem(at, 0, line);
    for (int c = 0; c < columns; ++c) {
      const auto index = static_cast<std::size_t>(c);
      Table->setItem(at, c + 1, new QTableWidgetItem(index < row.values.size() ? Shown(row.values[index]) : QString()));
    }
    const QString fault = RowFault(row);
    Table->setItem(at, columns + 1,
                   new QTableWidgetItem(fault.isEmpty() ? QString() : Chinese("第 %1 行：").arg(row.line) + fault));
    if (!fault.isEmpty()) {
      for (int c = 0; c < columns + 2; ++c) Table->item(at, c)->setBackground(badBackground);
    }
  }
  Table->resizeColumnsToContents();
  Table->horizontalHeader()->setStretchLastSection(true);
  if (!rows_.rows.empty()) Table->setCurrentCell(0, 0);
}

void ListWindow::ShowPreview() {
  const int at = Table->currentRow();
  if (at < 0 || static_cast<std::size_t>(at) >= rows_.rows.size()) return;
  const PrinterCalibration calibration =
      setup_.settingsFile.empty() ? PrinterCalibration{} : CalibrationFrom(setup_.settingsFile)(setup_.printer);
  Preview->Show(PreviewEnvelope(
                    rows_.rows[static_cast<std::size_t>(at)].fields, calibration,
                    [](const EnvelopePage&) { return std::optional<MarginWatch>(); }, setup_.notice, PostalCheck::kOff),
                calibration);
}

std::vector<std::size_t> ListWindow::CheckedRows() const {
  std::vector<std::size_t> checked;
  for (std::size_t r = 0; r < rows_.rows.size(); ++r) {
    const QTableWidgetItem* item = Table->item(static_cast<int>(r), 0);
    if (item && item->checkState() == Qt::Checked) checked.push_back(rows_.rows[r].line);
  }
  return checked;
}

void ListWindow::SetChecked(std::size_t row, bool checked) {
  if (QTableWidgetItem* item = Table->item(static_cast<int>(row), 0); item && rows_.rows[row].printable()) {
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
}

std::optional<QString> ListWindow::CheckRanges(const QString& text) {
  auto parsed = RowRanges::Parse(text.trimmed().toStdString());
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    return Chinese("行范围有误（") + QString::fromStdString(*why) + Chinese("）：应写作 2-20,35,40-");
  }
  const RowRanges& ranges = std::get<RowRanges>(parsed);
  for (std::size_t r = 0; r < rows_.rows.size(); ++r) SetChecked(r, ranges.Contains(rows_.rows[r].line));
  return std::nullopt;
}

void ListWindow::PrintChecked() {
  if (running_) return;
  std::vector<std::size_t> chosen;
  for (std::size_t r = 0; r < rows_.rows.size(); ++r) {
    const QTableWidgetItem* item = Table->item(static_cast<int>(r), 0);
    if (item && item->checkState() == Qt::Checked && rows_.rows[r].printable()) chosen.push_back(r);
  }
  if (chosen.empty()) {
    Outcome->setText(Chinese("没有勾选可打印的行"));
    return;
  }
  jobs_.clear();
  std::size_t taken = 0;
  for (const std::size_t size : SplitIntoJobs(chosen.size(), static_cast<std::size_t>(PerJob->value()))) {
    Job& job = jobs_.emplace_back();
    job.rows.assign(chosen.begin() + static_cast<std::ptrdiff_t>(taken),
                    chosen.begin() + static_cast<std::ptrdiff_t>(taken + size));
    taken += size;
  }
  current_ = 0;
  running_ = true;
  cancelled_ = false;
  outcomes_.clear();
  Outcome->clear();
  for (QWidget* control : {static_cast<QWidget*>(BtnOpen), static_cast<QWidget*>(BtnPrint),
                           static_cast<QWidget*>(BtnRange), static_cast<QWidget*>(PerJob)}) {
    control->setEnabled(false);
  }
  Progress =
      new QProgressDialog(Chinese("正在准备第 1 个作业…"), Chinese("取消"), 0, static_cast<int>(jobs_.size()), this);
  Progress->setObjectName("Progress");
  Progress->setWindowTitle(Chinese("打印地址表"));
  Progress->setWindowModality(Qt::WindowModal);
  Progress->setAutoClose(false);
  Progress->setAutoReset(false);
  Progress->setMinimumDuration(0);
  Progress->setValue(0);
  connect(Progress, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
  step_.start();
}

QString ListWindow::JobHead(const Job& job) const {
  return Chinese("作业 %1/%2（第 %3–%4 行，%5 个信封）")
      .arg(current_ + 1)
      .arg(jobs_.size())
      .arg(rows_.rows[job.rows.front()].line)
      .arg(rows_.rows[job.rows.back()].line)
      .arg(job.rows.size());
}

void ListWindow::Step() {
  // Escape and closing the box cancel too, not only its button.
  if (Progress && Progress->wasCanceled()) cancelled_ = true;
  if (cancelled_) return Finish(Chinese("已取消：其余的行仍勾选，可以再打"));
  if (current_ == jobs_.size()) return Finish(Chinese("全部作业已打印"));
  if (Progress)
    Progress->setLabelText((outcomes_ + QStringList{JobHead(jobs_[current_]) + Chinese("：正在送出…")}).join('\n'));
  SendJob(jobs_[current_]);
}

void ListWindow::SendJob(Job& job) {
  JobFollowUp followUp;
  followUp.jobName = EnvelopesJobName(job.rows.size());
  followUp.submitted = [&job](const std::string& queue, int id) {
    job.queue = queue;
    job.id = id;
  };
  std::size_t next = 0;
  const PageSource pages = [&]() -> std::optional<EnvelopePage> {
    if (next == job.rows.size()) return std::nullopt;
    return *rows_.rows[job.rows[next++]].page;
  };
  std::optional<CalibrationRefusal> refusal;
  try {
    const PrinterInUse printer([&] { return setup_.newPrinter(followUp); });
    refusal = PrintEnvelopes(pages, {},
                             setup_.settingsFile.empty() ? CalibrationLookup{} : CalibrationFrom(setup_.settingsFile));
  } catch (const CalibrationUnreadable&) {
    return JobOver(false, Shown(CalibrationPrompt()));
  } catch (const Exception& failure) {
    return JobOver(false, Chinese("未能打印（") + QString::fromStdString(failure.what()) + Chinese("）"));
  }
  if (refusal) return JobOver(false, Shown(CalibrationPrompt()) + Chinese("：打印机的校准把文字移出了纸张"));
  // A PDF file or a queue that gave no job number: nothing more to ask.
  if (job.id == 0) return JobOver(true, Chinese("已送出"));
  if (Progress) {
    Progress->setLabelText(
        (outcomes_ +
         QStringList{JobHead(job) +
                     Chinese("：作业 %1-%2 已送出，等待打印…").arg(QString::fromStdString(job.queue)).arg(job.id)})
            .join('\n'));
  }
  poll_.start();
}

void ListWindow::Poll() {
  const std::size_t current = current_;
  const int id = jobs_[current].id;
  question_.Ask(id, [this, current, id](const std::optional<JobOutcome>& outcome) {
    // Not when the run has ended, or moved on, since it was asked.
    if (running_ && current == current_ && current < jobs_.size() && jobs_[current].id == id) Answered(outcome);
  });
}

void ListWindow::Answered(const std::optional<JobOutcome>& answer) {
  const Job& job = jobs_[current_];
  const QString id = QString::fromStdString(job.queue) + "-" + QString::number(job.id);
  if (!answer) {
    poll_.stop();
    return JobOver(false, Chinese("作业 ") + id + Chinese(" 的状态无法得知，其行仍勾选"));
  }
  const JobOutcome& outcome = *answer;
  QString state = JobStateName(outcome.state);
  if (!outcome.completed && !outcome.reasons.empty()) {
    state += Chinese("（") + QString::fromStdString(outcome.reasons) + Chinese("）");
  }
  if (outcome.finished) {
    poll_.stop();
    return JobOver(outcome.completed, Chinese("作业 ") + id + " " + state);
  }
  if (Progress && Progress->wasCanceled()) cancelled_ = true;
  // A job still waiting or printing is cancelled with the run, so that its
  // rows, left checked, are not printed twice by a second try.
  if (cancelled_) {
    poll_.stop();
    if (CancelJob(job.id)) return JobOver(false, Chinese("作业 ") + id + Chinese(" 已取消"));
    return JobOver(false, Chinese("作业 ") + id + " " + state + Chinese("，不再等待；请查看打印机"));
  }
  if (Progress)
    Progress->setLabelText((outcomes_ + QStringList{JobHead(job) + Chinese("：作业 ") + id + " " + state}).join('\n'));
}

void ListWindow::JobOver(bool printed, const QString& outcome) {
  const Job& job = jobs_[current_];
  outcomes_ << JobHead(job) + Chinese("：") + outcome;
  if (printed) {
    for (const std::size_t row : job.rows) SetChecked(row, false);
  }
  ++current_;
  if (Progress) {
    Progress->setValue(static_cast<int>(current_));
    Progress->setLabelText(outcomes_.join('\n'));
  }
  emit jobDone(static_cast<int>(current_));
  // A job that did not print stops the run: the printer wants looking at.
  if (!printed) return Finish(Chinese("未打印的行仍勾选，可以再打"));
  step_.start();
}

void ListWindow::Finish(const QString& why) {
  running_ = false;
  outcomes_ << why;
  Outcome->setText(outcomes_.join('\n'));
  if (Progress) {
    Progress->hide();
    Progress->deleteLater();
    Progress = nullptr;
  }
  for (QWidget* control : {static_cast<QWidget*>(BtnOpen), static_cast<QWidget*>(BtnPrint),
                           static_cast<QWidget*>(BtnRange), static_cast<QWidget*>(PerJob)}) {
    control->setEnabled(true);
  }
  emit runFinished();
}

}  // namespace quillora
