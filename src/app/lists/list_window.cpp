#include "app/lists/list_window.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/job_feedback.h"
#include "app/preview/preview_view.h"
#include "app/window_text.h"
#include "core/base/exception.h"
#include "core/lists/row_ranges.h"
#include "core/printing/job_split.h"
#include "core/printing/print_command.h"
#include "core/printing/printer_calibration.h"
#include "core/printing/printer_in_use.h"
#include "core/settings/profile_file.h"
#include "core/settings/window_printer.h"
#include "core/settings/window_toggle.h"
#include "core/text/excerpt.h"
#include "platform/application/message_boxes.h"
#include "platform/lists/spreadsheet.h"
#include "platform/paint/envelope_preview.h"
#include "platform/paint/page_check.h"
#include "platform/scheduler/job_outcome.h"

namespace quillora {
namespace {

QString Chinese(const char* text) { return QString::fromUtf8(text); }
QString Shown(const Texts& text) { return QString::fromStdString(FromTexts(text)); }

constexpr int kDefaultPerJob = 10;
constexpr int kMostPerJob = 500;

QPushButton* NewButton(const char* name, const QString& caption, QWidget* owner) {
  auto* button = new QPushButton(caption, owner);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QPushButton* NewButton(const char* name, const char* caption, QWidget* owner) {
  return NewButton(name, Chinese(caption), owner);
}

// The count kept in the settings file; the default without one.
int KeptPerJob(const std::string& settingsFile) {
  if (settingsFile.empty()) return kDefaultPerJob;
  const int kept = ProfileFile(settingsFile).ReadInteger(kWindowSection, kPerJobKey, kDefaultPerJob);
  return kept >= 1 && kept <= kMostPerJob ? kept : kDefaultPerJob;
}

}  // namespace

ListWindow::ListWindow(ListTemplate setup, QWidget* owner)
    : QDialog(owner), setup_(std::move(setup)), keptPerJob_(KeptPerJob(setup_.settingsFile)) {
  setObjectName("ListWindow");
  setWindowTitle(Chinese("打印地址表"));
  BtnOpen = NewButton("BtnOpen", "打开地址表(&O)…", this);
  FileLabel = new QLabel(Chinese("尚未打开地址表：CSV、TSV（GB18030 或 UTF-8）、.xlsx 或 .ods"), this);
  FileLabel->setObjectName("FileLabel");
  PrinterLabel =
      new QLabel(setup_.printer.empty() ? QCoreApplication::translate("quillora-print", "No printer to print on")
                                        : QCoreApplication::translate("quillora-print", "Prints on %1")
                                              .arg(QString::fromStdString(Excerpt(setup_.printer, kNameChars))),
                 this);
  PrinterLabel->setObjectName("PrinterLabel");
  Table = new QTableView(this);
  Table->setObjectName("Table");
  Table->setModel(&model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  Table->setTextElideMode(Qt::ElideRight);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setStretchLastSection(true);
  BtnAll = NewButton("BtnAll", QCoreApplication::translate("quillora-print", "Check &all"), this);
  BtnNone = NewButton("BtnNone", QCoreApplication::translate("quillora-print", "Check &none"), this);
  BtnInvert = NewButton("BtnInvert", QCoreApplication::translate("quillora-print", "&Invert the checks"), this);
  auto* rangeLabel = new QLabel(Chinese("行范围(&G)："), this);
  RangeEdit = new QLineEdit(this);
  RangeEdit->setObjectName("RangeEdit");
  RangeEdit->setPlaceholderText(Chinese("例如 2-20,35,40-"));
  rangeLabel->setBuddy(RangeEdit);
  BtnRange = NewButton("BtnRange", "勾选这些行(&K)", this);
  RangeNote = new QLabel(this);
  RangeNote->setObjectName("RangeNote");
  RangeNote->setWordWrap(true);
  Preview = new PreviewView(this);
  Preview->setObjectName("Preview");
  Preview->setMinimumSize(320, 220);
  auto* perJobLabel = new QLabel(Chinese("每个作业的信封数(&J)："), this);
  PerJob = new QSpinBox(this);
  PerJob->setObjectName("PerJob");
  PerJob->setRange(1, kMostPerJob);
  PerJob->setValue(keptPerJob_);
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
  top->addWidget(PrinterLabel);
  auto* checks = new QHBoxLayout;
  checks->addWidget(BtnAll);
  checks->addWidget(BtnNone);
  checks->addWidget(BtnInvert);
  checks->addStretch(1);
  auto* range = new QHBoxLayout;
  range->addWidget(rangeLabel);
  range->addWidget(RangeEdit, 1);
  range->addWidget(BtnRange);
  auto* left = new QVBoxLayout;
  left->addWidget(Table, 1);
  left->addLayout(checks);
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
  connect(BtnAll, &QPushButton::clicked, &model_, &ListModel::CheckAll);
  connect(BtnNone, &QPushButton::clicked, &model_, &ListModel::CheckNone);
  connect(BtnInvert, &QPushButton::clicked, &model_, &ListModel::Invert);
  connect(BtnRange, &QPushButton::clicked, this, [this] { CheckRanges(RangeEdit->text()); });
  connect(RangeEdit, &QLineEdit::returnPressed, BtnRange, &QPushButton::click);
  connect(BtnPrint, &QPushButton::clicked, this, &ListWindow::PrintChecked);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowPreview(current); });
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
    auto laid = LayOutListRows(std::get<AddressListReader>(opened), setup_.fields, setup_.notice, setup_.nameWord,
                               setup_.addressing);
    if (const auto* error = std::get_if<AddressListError>(&laid)) return refuse(*error);
    // Warned of on the row before anything prints; never a reason not to.
    for (ListRow& row : std::get<ListRows>(laid).rows) {
      if (row.page) row.pageWarnings = CheckPage(*row.page, setup_.postal);
    }
    model_.Reset(ListChoice(std::get<ListRows>(std::move(laid))));
  } catch (const Exception& failure) {
    ShowMessageBox({MessageIcon::Error, windowTitle(), QString::fromStdString(failure.what())});
    return false;
  }
  const ListChoice& rows = model_.choice();
  std::size_t bad = 0, warned = 0, envelopeWarned = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    bad += rows.checkable(r) ? 0 : 1;
    warned += rows.checkable(r) && !rows.row(r).warnings.empty() ? 1 : 0;
    envelopeWarned += rows.checkable(r) && !rows.row(r).pageWarnings.empty() ? 1 : 0;
  }
  FileLabel->setText(
      QString::fromStdString(name) + Chinese("：%1 行").arg(rows.size()) +
      (bad ? Chinese("，其中 %1 行不能打印").arg(bad) : QString()) +
      (warned ? QCoreApplication::translate("quillora-print", ", %1 with a postcode to look at").arg(warned)
              : QString()) +
      (envelopeWarned ? WindowText(", %1 whose envelope has warnings", {std::to_string(envelopeWarned)}) : QString()));
  Outcome->clear();
  RangeNote->clear();
  ShowRows();
  return true;
}

void ListWindow::ShowRows() {
  Table->resizeColumnsToContents();
  constexpr int kValueWidth = 180;
  QHeaderView* header = Table->horizontalHeader();
  for (int c = ListModel::kFirstValueColumn; c < model_.columnCount(); ++c) {
    header->resizeSection(c, std::min(header->sectionSize(c), kValueWidth));
  }
  FitNoteColumn();
  if (model_.rowCount() > 0) Table->setCurrentIndex(model_.index(0, 0));
}

// The note column says why a row cannot print or what became of it: in
// sight, not pushed off by long addresses, and wide enough to read once a
// job has its outcome; its whole text is the cell's tool tip.
void ListWindow::FitNoteColumn() {
  constexpr int kNarrowest = 200, kWidest = 300;
  Table->resizeColumnToContents(ListModel::kNoteColumn);
  QHeaderView* header = Table->horizontalHeader();
  header->resizeSection(ListModel::kNoteColumn,
                        std::clamp(header->sectionSize(ListModel::kNoteColumn), kNarrowest, kWidest));
}

void ListWindow::ShowPreview(const QModelIndex& current) {
  if (!current.isValid() || static_cast<std::size_t>(current.row()) >= model_.choice().size()) return;
  try {
    const PrinterCalibration calibration =
        setup_.settingsFile.empty() ? PrinterCalibration{} : CalibrationFrom(setup_.settingsFile)(setup_.printer);
    const ListRow& row = model_.choice().row(static_cast<std::size_t>(current.row()));
    Preview->Show(PreviewEnvelope(
                      row.fields, calibration, [](const EnvelopePage&) { return std::optional<MarginWatch>(); },
                      setup_.notice, setup_.postal, row.nameWord, setup_.addressing),
                  calibration);
  } catch (const CalibrationUnreadable&) {
    Outcome->setText(Shown(CalibrationPrompt()));
  } catch (const Exception& failure) {
    Outcome->setText(QString::fromStdString(failure.what()));
  }
}

std::vector<std::size_t> ListWindow::CheckedRows() const {
  std::vector<std::size_t> lines;
  for (const std::size_t r : model_.choice().Checked()) lines.push_back(model_.choice().row(r).line);
  return lines;
}

std::optional<QString> ListWindow::CheckRanges(const QString& text) {
  auto parsed = RowRanges::Parse(text.trimmed().toStdString());
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    const QString wrong = Chinese("行范围有误（") + QString::fromStdString(*why) + Chinese("）：应写作 2-20,35,40-");
    RangeNote->setText(wrong);
    return wrong;
  }
  const auto leftovers = model_.CheckRanges(std::get<RowRanges>(parsed));
  QStringList notes;
  if (!leftovers.notInList.empty()) {
    const ListChoice& rows = model_.choice();
    notes << (rows.size() == 0
                  ? QCoreApplication::translate("quillora-print", "rows %1 are not in the list, which has no rows")
                        .arg(QString::fromStdString(leftovers.notInList))
                  : QCoreApplication::translate("quillora-print", "rows %1 are not in the list (rows %2 to %3)")
                        .arg(QString::fromStdString(leftovers.notInList), QString::number(rows.row(0).line),
                             QString::number(rows.row(rows.size() - 1).line)));
  }
  if (!leftovers.cannotPrint.empty()) {
    notes << QCoreApplication::translate("quillora-print", "rows %1 cannot print and were not checked")
                 .arg(QString::fromStdString(leftovers.cannotPrint));
  }
  RangeNote->setText(notes.join(Chinese("；")));
  return std::nullopt;
}

// The count used is the one the next start offers; why not, when it cannot
// be kept.
std::optional<QString> ListWindow::KeepPerJob() {
  const int perJob = PerJob->value();
  if (setup_.settingsFile.empty() || perJob == keptPerJob_) return std::nullopt;
  try {
    ProfileFile file(setup_.settingsFile);
    file.WriteInteger(kWindowSection, kPerJobKey, perJob);
    file.Save();
    keptPerJob_ = perJob;
  } catch (const Exception& failure) {
    return QString::fromStdString(failure.what());
  }
  return std::nullopt;
}

void ListWindow::EnableControls(bool enabled) {
  for (QWidget* control :
       {static_cast<QWidget*>(BtnOpen), static_cast<QWidget*>(BtnPrint), static_cast<QWidget*>(BtnRange),
        static_cast<QWidget*>(PerJob), static_cast<QWidget*>(BtnAll), static_cast<QWidget*>(BtnNone),
        static_cast<QWidget*>(BtnInvert)}) {
    control->setEnabled(enabled);
  }
}

void ListWindow::PrintChecked() {
  if (running_) return;
  const std::vector<std::size_t> chosen = model_.choice().Checked();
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
  if (auto why = KeepPerJob()) outcomes_ << *why;
  EnableControls(false);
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
  const ListChoice& rows = model_.choice();
  return Chinese("作业 %1/%2（第 %3–%4 行，%5 个信封）")
      .arg(current_ + 1)
      .arg(jobs_.size())
      .arg(rows.row(job.rows.front()).line)
      .arg(rows.row(job.rows.back()).line)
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
    return *model_.choice().row(job.rows[next++]).page;
  };
  std::optional<CalibrationRefusal> refusal;
  try {
    const PrinterInUse printer([&] { return setup_.newPrinter(followUp); });
    refusal = PrintEnvelopes(pages, {},
                             setup_.settingsFile.empty() ? CalibrationLookup{} : CalibrationFrom(setup_.settingsFile));
  } catch (const CalibrationUnreadable&) {
    return JobOver(RowOutcome::kFailed, Shown(CalibrationPrompt()));
  } catch (const Exception& failure) {
    return JobOver(RowOutcome::kFailed, Chinese("未能打印（") + QString::fromStdString(failure.what()) + Chinese("）"));
  }
  if (refusal) {
    return JobOver(RowOutcome::kFailed, Shown(CalibrationPrompt()) + Chinese("：打印机的校准把文字移出了纸张"));
  }
  // A PDF file or a queue that gave no job number: nothing more to ask.
  if (job.id == 0) return JobOver(RowOutcome::kPrinted, Chinese("已送出"));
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
  // The job may have printed, or may print yet: its rows are not offered
  // again until someone has looked.
  const QString lookFirst = QCoreApplication::translate(
      "quillora-print", "its rows are left unchecked; look at the printer before printing them again");
  if (!answer) {
    poll_.stop();
    return JobOver(
        RowOutcome::kUnknown,
        QCoreApplication::translate("quillora-print", "job %1: its outcome cannot be known; %2").arg(id, lookFirst));
  }
  const JobOutcome& outcome = *answer;
  QString state = JobStateName(outcome.state);
  if (!outcome.completed && !outcome.reasons.empty()) {
    state += Chinese("（") + QString::fromStdString(outcome.reasons) + Chinese("）");
  }
  if (outcome.finished) {
    poll_.stop();
    return JobOver(outcome.completed ? RowOutcome::kPrinted : RowOutcome::kFailed, Chinese("作业 ") + id + " " + state);
  }
  if (Progress && Progress->wasCanceled()) cancelled_ = true;
  // A job still waiting or printing is cancelled with the run, so that its
  // rows, left checked, are not printed twice by a second try.
  if (cancelled_) {
    poll_.stop();
    if (CancelJob(job.id)) return JobOver(RowOutcome::kFailed, Chinese("作业 ") + id + Chinese(" 已取消"));
    return JobOver(RowOutcome::kUnknown, Chinese("作业 ") + id + " " + state + Chinese("，不再等待；") + lookFirst);
  }
  if (Progress)
    Progress->setLabelText((outcomes_ + QStringList{JobHead(job) + Chinese("：作业 ") + id + " " + state}).join('\n'));
}

void ListWindow::JobOver(RowOutcome outcome, const QString& text) {
  const Job& job = jobs_[current_];
  outcomes_ << JobHead(job) + Chinese("：") + text;
  model_.Mark(job.rows, outcome);
  FitNoteColumn();
  ++current_;
  if (Progress) {
    Progress->setValue(static_cast<int>(current_));
    Progress->setLabelText(outcomes_.join('\n'));
  }
  emit jobDone(static_cast<int>(current_));
  // A job that did not print stops the run: the printer wants looking at.
  if (outcome == RowOutcome::kFailed) return Finish(Chinese("未打印的行仍勾选，可以再打"));
  if (outcome == RowOutcome::kUnknown) {
    return Finish(QCoreApplication::translate("quillora-print", "the rows after it are still checked"));
  }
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
  EnableControls(true);
  emit runFinished();
}

}  // namespace quillora
