#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lists/list_model.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/vertical_layout.h"
#include "core/lists/list_rows.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer.h"
#include "platform/output/job_follow_up.h"
#include "platform/scheduler/job_question.h"

namespace quillora {

class PreviewView;

// What the list window prints with: the main window's envelope as the
// template, its notice choice, its printer in use and where that printer's
// calibration is kept; its postal check, word after the name and writing.
struct ListTemplate {
  EnvelopeFields fields;
  NoticeLine notice = NoticeLine::kPrinted;
  std::string settingsFile;
  std::string printer;  // empty when there is none
  // A printer object on that printer whose jobs report through followUp;
  // called on the thread the jobs are sent from.
  std::function<std::unique_ptr<TPrinter>(JobFollowUp followUp)> newPrinter;
  PostalCheck postal = PostalCheck::kOn;
  std::string nameWord{kDefaultNameWord};  // for rows without a 称谓 of their own
  Addressing addressing = Addressing::kDomestic;
  Writing writing = Writing::kAcross;
  // That thread, shared with the main window's Print; none for a pool's.
  QThreadPool* printing = nullptr;
};

// An address list in a table, its rows on the main window's envelope: the
// recognised columns named, bad rows marked with their line and why; the
// checked rows print in jobs of the chosen size, one after another, each
// waited for before the next is sent (a feeder holds one job). The rows,
// what is checked and what became of each, live in the model; the table
// only shows them. Each job is drawn and sent off the window's thread, and
// the run stepped from the event loop as each answer comes.
class ListWindow : public QDialog {
  Q_OBJECT

 public:
  ListWindow(ListTemplate setup, QWidget* owner);
  ~ListWindow() override;

  // Reads the list; a list that cannot be read is said in a box and the
  // table keeps what it held.
  bool Open(const QString& path);
  // The numbers of the checked rows, in list order.
  std::vector<std::size_t> CheckedRows() const;
  // Checks the printable rows that ranges names and unchecks the others,
  // and says in RangeNote what it named that could not be checked; why not,
  // when the text names no ranges.
  std::optional<QString> CheckRanges(const QString& text);
  const ListModel& Rows() const { return model_; }
  // Prints the checked rows; nothing while a run is under way.
  void PrintChecked();
  bool Printing() const { return running_; }

  QPushButton* BtnOpen;
  QLabel* FileLabel;
  QLabel* PrinterLabel;
  QTableView* Table;
  QPushButton* BtnAll;
  QPushButton* BtnNone;
  QPushButton* BtnInvert;
  QLineEdit* RangeEdit;
  QPushButton* BtnRange;
  QLabel* RangeNote;
  PreviewView* Preview;
  QSpinBox* PerJob;
  QPushButton* BtnPrint;
  QPushButton* BtnClose;
  QLabel* Outcome;
  QProgressDialog* Progress = nullptr;  // while printing

 signals:
  // A job of the run has its outcome (1 for the first).
  void jobDone(int job);
  void runFinished();

 private:
  struct Job {
    std::vector<std::size_t> rows;  // indices into the model's rows
    int id = 0;                     // the scheduler's; 0 before it is sent
    std::string queue;
  };

  void ShowRows();
  void FitNoteColumn();
  void ShowPreview(const QModelIndex& current);
  std::optional<QString> KeepPerJob();
  void Step();
  void SayOfJob(const QString& text);
  static QString JobId(const Job& job);
  static QString LookFirst();
  void SendJob(const Job& job);
  void Poll();
  void Answered(const std::optional<JobOutcome>& outcome);
  void CancelWaitingJob();
  // The job is over: its rows marked with the outcome, unchecked unless it
  // failed.
  void JobOver(RowOutcome outcome, const QString& text);
  void Finish(const QString& why);
  QString JobHead(const Job& job) const;
  void EnableControls(bool enabled);

  const ListTemplate setup_;
  ListModel model_;
  int keptPerJob_;  // as the settings file has it
  std::vector<Job> jobs_;
  std::size_t current_ = 0;
  bool running_ = false, cancelled_ = false;
  bool cancelling_ = false;  // a cancel asked of the scheduler, not yet answered
  QString lastState_;        // the job's state as last said
  QStringList outcomes_;
  QTimer step_, poll_;
  JobQuestion question_;
};

}  // namespace quillora
