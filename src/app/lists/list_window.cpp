/*
 * A dialog that opens an address list into a ListModel, previews the current row's envelope, and
 * prints the checked rows as a series of jobs of PerJob envelopes each. PrintChecked splits the
 * rows into jobs_ and starts step_. Step sends the current job from a thread pool. The answer
 * either ends the job at once or starts poll_, which asks the scheduler until the job is finished.
 * JobOver marks the job's rows and either starts step_ for the next job or calls Finish. The run's
 * state lives in running_, current_, cancelled_ and cancelling_, and every late answer checks it
 * before acting.
 */
#include "app/lists/list_window.h"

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
#include "platform/scheduler/scheduler_thread.h"

namespace quillora {
namespace {

QString Shown(const Texts& text) { return QString::fromStdString(FromTexts(text)); }

// The per-job count used with no settings file or with a kept value out of range; kMostPerJob is
// also the top of the spin box.
constexpr int kDefaultPerJob = 10;
constexpr int kMostPerJob = 500;

// With autoDefault off, no button takes over Return as the dialog's default, which leaves Return
// in the range field to its own connection.
QPushButton* NewButton(const char* name, const QString& caption, QWidget* owner) {
  auto* button = new QPushButton(caption, owner);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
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
  setWindowTitle(WindowText("Print an address list"));
  BtnOpen = NewButton("BtnOpen", WindowText("&Open an address list…"), this);
  FileLabel = new QLabel(WindowText("No address list open yet: CSV, TSV (GB18030 or UTF-8), .xlsx or .ods"), this);
  FileLabel->setObjectName("FileLabel");
  PrinterLabel = new QLabel(setup_.printer.empty() ? WindowText("No printer to print on")
                                                   : WindowText("Prints on %1", {Excerpt(setup_.printer, kNameChars)}),
                            this);
  PrinterLabel->setObjectName("PrinterLabel");
  Table = new QTableView(this);
  Table->setObjectName("Table");
  Table->setModel(&model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are never edited; checks change only through the check box, setData and the buttons.
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  Table->setTextElideMode(Qt::ElideRight);
  Table->verticalHeader()->hide();
  Table->horizontalHeader()->setStretchLastSection(true);
  BtnAll = NewButton("BtnAll", WindowText("Check &all"), this);
  BtnNone = NewButton("BtnNone", WindowText("Check &none"), this);
  BtnInvert = NewButton("BtnInvert", WindowText("&Invert the checks"), this);
  auto* rangeLabel = new QLabel(WindowText("Row ran&ges:"), this);
  RangeEdit = new QLineEdit(this);
  RangeEdit->setObjectName("RangeEdit");
  RangeEdit->setPlaceholderText(WindowText("for example 2-20,35,40-"));
  rangeLabel->setBuddy(RangeEdit);
  BtnRange = NewButton("BtnRange", WindowText("Chec&k these rows"), this);
  RangeNote = new QLabel(this);
  RangeNote->setObjectName("RangeNote");
  RangeNote->setWordWrap(true);
  Preview = new PreviewView(this);
  Preview->setObjectName("Preview");
  Preview->setMinimumSize(320, 220);
  auto* perJobLabel = new QLabel(WindowText("Envelopes per &job:"), this);
  PerJob = new QSpinBox(this);
  PerJob->setObjectName("PerJob");
  PerJob->setRange(1, kMostPerJob);
  PerJob->setValue(keptPerJob_);
  PerJob->setToolTip(WindowText("How many envelopes go into the feeder at a time, usually 10 to 50"));
  perJobLabel->setBuddy(PerJob);
  BtnPrint = NewButton("BtnPrint", WindowText("&Print the checked rows"), this);
  BtnClose = NewButton("BtnClose", WindowText("Close"), this);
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

  // A zero-interval single shot starts each job from the event loop after the current handler
  // returns, rather than calling Step from inside JobOver.
  step_.setSingleShot(true);
  step_.setInterval(0);
  // Asks the scheduler about a waiting job as often as the status-bar feedback does.
  poll_.setInterval(JobFeedback::kPollMilliseconds);
  connect(&step_, &QTimer::timeout, this, &ListWindow::Step);
  connect(&poll_, &QTimer::timeout, this, &ListWindow::Poll);
  connect(BtnOpen, &QPushButton::clicked, this, [this] {
    const QString path =
        QFileDialog::getOpenFileName(this, WindowText("Open an address list"), {},
                                     WindowText("Address lists (*.csv *.tsv *.txt *.xlsx *.ods);;All files (*)"));
    if (!path.isEmpty()) Open(path);
  });
  // The check buttons go straight to the model, which announces the change itself.
  connect(BtnAll, &QPushButton::clicked, &model_, &ListModel::CheckAll);
  connect(BtnNone, &QPushButton::clicked, &model_, &ListModel::CheckNone);
  connect(BtnInvert, &QPushButton::clicked, &model_, &ListModel::Invert);
  connect(BtnRange, &QPushButton::clicked, this, [this] { CheckRanges(RangeEdit->text()); });
  // Return in the range field acts like pressing BtnRange.
  connect(RangeEdit, &QLineEdit::returnPressed, BtnRange, &QPushButton::click);
  connect(BtnPrint, &QPushButton::clicked, this, &ListWindow::PrintChecked);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
  // Moving the current row redraws the preview; ShowRows sets the first row current after each
  // open.
  connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ShowPreview(current); });
}

ListWindow::~ListWindow() = default;

// Refused during a run, because the jobs hold row indexes into the current list and Reset would
// replace it.
bool ListWindow::Open(const QString& path) {
  if (running_) return false;
  const std::string file = path.toStdString();
  const std::string name = Excerpt(QFileInfo(path).fileName().toStdString(), kNameChars);
  // Shows the error with its file, sheet, row and column, and returns false so that each stage can
  // end with return refuse(...).
  const auto refuse = [&](const AddressListError& error) {
    ShowMessageBox(
        {MessageIcon::Error, windowTitle(),
         QString::fromStdString(DescribePlace(name, error.sheet, error.line, error.column) + ": " + error.message)});
    return false;
  };
  try {
    // Reading and laying out are two stages; either may give an AddressListError instead of a
    // result.
    auto opened = OpenAddressList(file, {});
    if (const auto* error = std::get_if<AddressListError>(&opened)) return refuse(*error);
    auto laid = LayOutListRows(std::get<AddressListReader>(opened), setup_.fields, setup_.notice, setup_.nameWord,
                               setup_.addressing, setup_.writing);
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
  // Rows that cannot print are counted once, as bad. Both kinds of warning are counted only among
  // printable rows. A list of 50 rows with 3 that cannot print reads "name: 50 rows, 3 of which
  // cannot print".
  const ListChoice& rows = model_.choice();
  std::size_t bad = 0, warned = 0, envelopeWarned = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    bad += rows.checkable(r) ? 0 : 1;
    warned += rows.checkable(r) && !rows.row(r).warnings.empty() ? 1 : 0;
    envelopeWarned += rows.checkable(r) && !rows.row(r).pageWarnings.empty() ? 1 : 0;
  }
  FileLabel->setText(
      WindowText("%1: %2 rows", {name, std::to_string(rows.size())}) +
      (bad ? WindowText(", %1 of which cannot print", {std::to_string(bad)}) : QString()) +
      (warned ? WindowText(", %1 with a postcode to look at", {std::to_string(warned)}) : QString()) +
      (envelopeWarned ? WindowText(", %1 whose envelope has warnings", {std::to_string(envelopeWarned)}) : QString()));
  Outcome->clear();
  RangeNote->clear();
  ShowRows();
  return true;
}

// Each value column is fitted to its contents but capped at 180 px, so one long address cannot
// push the others out of view.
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
  // The contents' width is held between the two bounds: a note 420 px wide gets 300, and one 120
  // px wide gets 200.
  constexpr int kNarrowest = 200, kWidest = 300;
  Table->resizeColumnToContents(ListModel::kNoteColumn);
  QHeaderView* header = Table->horizontalHeader();
  header->resizeSection(ListModel::kNoteColumn,
                        std::clamp(header->sectionSize(ListModel::kNoteColumn), kNarrowest, kWidest));
}

void ListWindow::ShowPreview(const QModelIndex& current) {
  // Calibration is read afresh for setup_.printer on each change of row; with no settings file the
  // default calibration is used. Errors go to the Outcome label rather than to a box.
  if (!current.isValid() || static_cast<std::size_t>(current.row()) >= model_.choice().size()) return;
  try {
    const PrinterCalibration calibration =
        setup_.settingsFile.empty() ? PrinterCalibration{} : CalibrationFrom(setup_.settingsFile)(setup_.printer);
    const ListRow& row = model_.choice().row(static_cast<std::size_t>(current.row()));
    // The margin-watch callback gives no MarginWatch for any page.
    Preview->Show(PreviewEnvelope(
                      row.fields, calibration, [](const EnvelopePage&) { return std::optional<MarginWatch>(); },
                      setup_.notice, setup_.postal, row.nameWord, setup_.addressing, setup_.writing),
                  calibration);
  } catch (const CalibrationUnreadable&) {
    Outcome->setText(Shown(CalibrationPrompt()));
  } catch (const Exception& failure) {
    Outcome->setText(QString::fromStdString(failure.what()));
  }
}

// Returns the list's own row numbers, as shown in column 0, not indexes into the choice.
std::vector<std::size_t> ListWindow::CheckedRows() const {
  std::vector<std::size_t> lines;
  for (const std::size_t r : model_.choice().Checked()) lines.push_back(model_.choice().row(r).line);
  return lines;
}

// A parse error is shown and also returned; after a successful parse nullopt is returned, and rows
// out of the list or unable to print are only described in RangeNote.
std::optional<QString> ListWindow::CheckRanges(const QString& text) {
  auto parsed = RowRanges::Parse(text.trimmed().toStdString());
  if (const auto* why = std::get_if<std::string>(&parsed)) {
    const QString wrong = WindowText("The rows are given wrongly (%1): write them as 2-20,35,40-", {*why});
    RangeNote->setText(wrong);
    return wrong;
  }
  const auto leftovers = model_.CheckRanges(std::get<RowRanges>(parsed));
  QStringList notes;
  if (!leftovers.notInList.empty()) {
    const ListChoice& rows = model_.choice();
    // The bounds given are the line numbers of the first and last rows, which need not be 1 and
    // the row count.
    notes << (rows.size() == 0 ? WindowText("rows %1 are not in the list, which has no rows", {leftovers.notInList})
                               : WindowText("rows %1 are not in the list (rows %2 to %3)",
                                            {leftovers.notInList, std::to_string(rows.row(0).line),
                                             std::to_string(rows.row(rows.size() - 1).line)}));
  }
  if (!leftovers.cannotPrint.empty()) {
    notes << WindowText("rows %1 cannot print and were not checked", {leftovers.cannotPrint});
  }
  RangeNote->setText(notes.join(WindowText("; ")));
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

// Close and the table are left out, so the window can still be closed and browsed during a run.
void ListWindow::EnableControls(bool enabled) {
  for (QWidget* control :
       {static_cast<QWidget*>(BtnOpen), static_cast<QWidget*>(BtnPrint), static_cast<QWidget*>(BtnRange),
        static_cast<QWidget*>(PerJob), static_cast<QWidget*>(BtnAll), static_cast<QWidget*>(BtnNone),
        static_cast<QWidget*>(BtnInvert)}) {
    control->setEnabled(enabled);
  }
}

// Jobs are built from indexes of the checked rows, in order. The sizes from SplitIntoJobs must add
// up to no more than chosen.size(), or a slice would run past its end.
void ListWindow::PrintChecked() {
  if (running_) return;
  const std::vector<std::size_t> chosen = model_.choice().Checked();
  if (chosen.empty()) {
    Outcome->setText(WindowText("No printable row is checked"));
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
  // Every field of the run is reset before the first Step, so that answers left over from an
  // earlier run are dropped.
  current_ = 0;
  running_ = true;
  cancelled_ = false;
  cancelling_ = false;
  lastState_.clear();
  outcomes_.clear();
  Outcome->clear();
  // A failed save of the per-job count becomes the first line of the run's report.
  if (auto why = KeepPerJob()) outcomes_ << *why;
  EnableControls(false);
  // The maximum is the number of jobs; JobOver moves the bar on by one per job. With auto-close
  // and auto-reset off, reaching the maximum does not hide the box; Finish does that.
  Progress = new QProgressDialog(WindowText("Preparing the first job…"), WindowText("Cancel"), 0,
                                 static_cast<int>(jobs_.size()), this);
  Progress->setObjectName("Progress");
  Progress->setWindowTitle(WindowText("Print an address list"));
  Progress->setWindowModality(Qt::WindowModal);
  Progress->setAutoClose(false);
  Progress->setAutoReset(false);
  Progress->setMinimumDuration(0);
  Progress->setValue(0);
  connect(Progress, &QProgressDialog::canceled, this, [this] {
    cancelled_ = true;
    // A job that waits is cancelled at once, not at the next answer.
    if (poll_.isActive()) CancelWaitingJob();
  });
  step_.start();
}

// Uses current_ for the job's position, so callers pass jobs_[current_]. It gives the first and
// last line numbers, for example "job 2/3 (rows 12–21, 10 envelopes)".
QString ListWindow::JobHead(const Job& job) const {
  const ListChoice& rows = model_.choice();
  return WindowText(
      "job %1/%2 (rows %3–%4, %5 envelopes)",
      {std::to_string(current_ + 1), std::to_string(jobs_.size()), std::to_string(rows.row(job.rows.front()).line),
       std::to_string(rows.row(job.rows.back()).line), std::to_string(job.rows.size())});
}

void ListWindow::Step() {
  // Escape and closing the box cancel too, not only its button.
  if (Progress && Progress->wasCanceled()) cancelled_ = true;
  if (cancelled_) return Finish(WindowText("Cancelled: the other rows are still checked and can be printed again"));
  // Reached once every job has ended as printed, since any other outcome has already called
  // Finish.
  if (current_ == jobs_.size()) return Finish(WindowText("Every job printed"));
  SayOfJob(WindowText("sending…"));
  SendJob(jobs_[current_]);
}

// Shows the outcomes so far, followed by one line for the current job.
void ListWindow::SayOfJob(const QString& text) {
  if (!Progress) return;
  Progress->setLabelText((outcomes_ + QStringList{WindowText("%1: %2", {JobHead(jobs_[current_]), text})}).join('\n'));
}

// Reads queue-id, for example "office-12".
QString ListWindow::JobId(const Job& job) { return QString::fromStdString(job.queue) + "-" + QString::number(job.id); }

void ListWindow::SendJob(const Job& job) {
  // Drawn and sent from a thread of its own, so that a scheduler that does
  // not answer leaves the window working; with copies of what it needs, as
  // the window may be gone by the time it is over.
  struct Sent {
    std::string queue;
    int id = 0;
    bool refused = false;
    QString failure;
  };
  std::vector<EnvelopePage> pages;
  // Each checked row is taken to have a page. The pages are copied, so the thread does not touch
  // the model.
  for (const std::size_t row : job.rows) pages.push_back(*model_.choice().row(row).page);
  QThreadPool* thread = setup_.printing ? setup_.printing : QThreadPool::globalInstance();
  QFuture<Sent> sending =
      OnSchedulerThread(thread, [pages = std::move(pages), newPrinter = setup_.newPrinter,
                                 settings = setup_.settingsFile, name = EnvelopesJobName(job.rows.size())] {
        Sent sent;
        JobFollowUp followUp;
        followUp.jobName = name;
        // Records the queue and the job number; when it is never called, id stays 0.
        followUp.submitted = [&sent](const std::string& queue, int id) {
          sent.queue = queue;
          sent.id = id;
        };
        try {
          // The printer made by newPrinter, with this follow-up, is held while PrintEnvelopes
          // runs.
          const PrinterInUse printer([&] { return newPrinter(followUp); });
          sent.refused =
              PrintEnvelopes(pages, {}, settings.empty() ? CalibrationLookup{} : CalibrationFrom(settings)).has_value();
        } catch (const CalibrationUnreadable&) {
          sent.failure = Shown(CalibrationPrompt());
        } catch (const std::exception& failure) {
          sent.failure = WindowText("not printed (%1)", {std::string(failure.what())});
        }
        return sent;
      });
  // The index is captured so that an answer arriving after the run has ended or moved on is
  // dropped.
  const std::size_t current = current_;
  WhenAnswered(this, sending, [this, current](const Sent& sent) {
    if (!running_ || current != current_) return;
    Job& job = jobs_[current_];
    job.queue = sent.queue;
    job.id = sent.id;
    // The order matters: a failure, then a refusal, then the absence of a job number each end the
    // job, before any cancel or poll is considered.
    if (!sent.failure.isEmpty()) return JobOver(RowOutcome::kFailed, sent.failure);
    if (sent.refused) {
      return JobOver(RowOutcome::kFailed, WindowText("%1: the printer's calibration moves a text off the sheet",
                                                     {Shown(CalibrationPrompt())}));
    }
    // A PDF file or a queue that gave no job number: nothing more to ask.
    if (job.id == 0) return JobOver(RowOutcome::kPrinted, WindowText("sent"));
    // Cancelled while it was being sent.
    if (cancelled_ || (Progress && Progress->wasCanceled())) return CancelWaitingJob();
    SayOfJob(WindowText("job %1 sent, waiting for it to print…", {JobId(job)}));
    poll_.start();
  });
}

void ListWindow::Poll() {
  // The job's index and number are captured at the moment of asking, and the answer is checked
  // against them.
  const std::size_t current = current_;
  const int id = jobs_[current].id;
  question_.Ask(id, [this, current, id](const std::optional<JobOutcome>& outcome) {
    // Not when the run has ended, or moved on, or is cancelling the job,
    // since it was asked.
    if (running_ && !cancelling_ && current == current_ && current < jobs_.size() && jobs_[current].id == id)
      Answered(outcome);
  });
}

// The job may have printed, or may print yet: its rows are not offered
// again until someone has looked.
QString ListWindow::LookFirst() {
  return WindowText("its rows are left unchecked; look at the printer before printing them again");
}

// No answer means the outcome is unknown. A finished job is printed when the scheduler says it
// completed, and failed otherwise. A job that is not yet finished is either cancelled or shown
// with its state.
void ListWindow::Answered(const std::optional<JobOutcome>& answer) {
  const Job& job = jobs_[current_];
  if (!answer) {
    poll_.stop();
    return JobOver(RowOutcome::kUnknown,
                   WindowText("job %1: its outcome cannot be known; %2", {JobId(job), LookFirst()}));
  }
  const JobOutcome& outcome = *answer;
  lastState_ = JobStateName(outcome.state);
  // Reasons are added only for a job that did not complete.
  if (!outcome.completed && !outcome.reasons.empty())
    lastState_ = WindowText("%1 (%2)", {lastState_, QString::fromStdString(outcome.reasons)});
  if (outcome.finished) {
    poll_.stop();
    return JobOver(outcome.completed ? RowOutcome::kPrinted : RowOutcome::kFailed,
                   WindowText("job %1 %2", {JobId(job), lastState_}));
  }
  if (Progress && Progress->wasCanceled()) cancelled_ = true;
  if (cancelled_) return CancelWaitingJob();
  // A stopped job may yet be resumed or cancelled: said, and still followed.
  SayOfJob(WindowText("job %1 %2", {JobId(job), lastState_}));
}

// A job still waiting or printing is cancelled with the run, so that its
// rows, left checked, are not printed twice by a second try; asked off the
// window's thread, as a scheduler that does not answer takes long to give
// up on.
void ListWindow::CancelWaitingJob() {
  // The flag keeps a second request, from the cancel button or from an answer, from cancelling
  // twice. While it is set, Poll answers are ignored.
  if (cancelling_) return;
  poll_.stop();
  cancelling_ = true;
  const Job& job = jobs_[current_];
  Outcome->setText((outcomes_ + QStringList{WindowText("cancelling job %1…", {JobId(job)})}).join('\n'));
  const std::size_t current = current_;
  WhenAnswered(this, CancelJobOffThisThread(job.id), [this, current](bool cancelled) {
    cancelling_ = false;
    if (!running_ || current != current_) return;
    const QString id = JobId(jobs_[current_]);
    // A cancelled job counts as failed and a job still running counts as unknown; either outcome
    // ends the run through JobOver.
    if (cancelled) return JobOver(RowOutcome::kFailed, WindowText("job %1 cancelled", {id}));
    const QString state = lastState_.isEmpty() ? WindowText("sent") : lastState_;
    JobOver(RowOutcome::kUnknown, WindowText("job %1 %2, no longer waited for; %3", {id, state, LookFirst()}));
  });
}

// Records the text, marks the job's rows and moves current_ on, before the progress bar and the
// signal see the new count. jobDone carries the number of jobs over so far.
void ListWindow::JobOver(RowOutcome outcome, const QString& text) {
  const Job& job = jobs_[current_];
  outcomes_ << WindowText("%1: %2", {JobHead(job), text});
  model_.Mark(job.rows, outcome);
  FitNoteColumn();
  ++current_;
  if (Progress) {
    Progress->setValue(static_cast<int>(current_));
    Progress->setLabelText(outcomes_.join('\n'));
  }
  emit jobDone(static_cast<int>(current_));
  // A job that did not print stops the run: the printer wants looking at.
  if (outcome == RowOutcome::kFailed) {
    return Finish(WindowText("The rows not printed are still checked and can be printed again"));
  }
  if (outcome == RowOutcome::kUnknown) return Finish(WindowText("the rows after it are still checked"));
  step_.start();
}

// running_ is cleared first, so that answers still on their way are dropped. Progress is deleted
// from the event loop and the pointer cleared, so that later checks find no box.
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
