#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThreadPool>

#include "app/job_feedback.h"
#include "app/status_line.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/international_layout.h"
#include "core/postal/postal_zones.h"
#include "core/printing/printer.h"
#include "core/settings/settings.h"
#include "core/text/texts.h"
#include "platform/application/form.h"

namespace quillora {

class PreviewDock;
class PrinterWatch;

// The main window: two pages holding the eighteen envelope fields, a menu
// bar, three buttons and a status bar naming the printer in use and saying
// what became of the last Print. Every handler takes its sender and
// ignores it.
class TForm1 : public Form {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* owner = nullptr);
  ~TForm1() override;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QMenuBar* MainMenu1;
  QAction* N1;
  QAction* X1;
  QAction* R1;
  QAction* L1;  // prints an address list
  QAction* B1;  // the address book
  QAction* V1;  // shows or hides the preview
  QAction* C1;  // calibrates the printer in use
  // The options menu and its toggle for the notice line.
  QMenu* O1;
  QAction* D1;
  // Under options: the post office's check of the envelope, and the word
  // after the recipient's name, one choice for each.
  QAction* G1;
  QMenu* W1;
  // Envelopes abroad, a choice of this window alone (never saved): the
  // toggle and the command that asks for the countries.
  QAction* I1;
  QAction* K1;
  QAction* T1 = nullptr;  // writes the envelope top to bottom
  QAction* U1 = nullptr;  // its positions, while T1 is checked
  // The standard sizes, one command each.
  QMenu* S1;
  // The address list and the address book.
  QMenu* A1;
  QStatusBar* StatusBar1;
  QLabel* StatusPrinter;
  StatusLine* StatusJob;
  PreviewDock* Preview1;
  // One edit for each field, named "Ed" and the field's key: EdName1 ...
#define QUILLORA_FIELD_EDIT(name, kind, label) QLineEdit* Ed##name;
  QUILLORA_ENVELOPE_FIELDS(QUILLORA_FIELD_EDIT)
#undef QUILLORA_FIELD_EDIT
  // The fields' labels; Label10 names the unit of the second page.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label12;
  QLabel* Label13;
  QLabel* Label14;
  QLabel* Label15;
  QLabel* Label16;
  QLabel* Label17;
  QLabel* Label18;
  QLabel* Label19;
  QPushButton* BtnAutoLeft;
  QPushButton* BtnPostalLayout;  // positions that keep the post office's zones clear
  QPushButton* BtnPrint;
  QPushButton* BtnExit;
  QFrame* Bevel1;

  void FormCreate(QObject* sender);
  void FormDestroy(QObject* sender);
  void X1Click(QObject* sender);
  void N1Click(QObject* sender);
  void R1Click(QObject* sender);
  void C1Click(QObject* sender);
  void L1Click(QObject* sender);
  void B1Click(QObject* sender);
  void K1Click(QObject* sender);
  void U1Click(QObject* sender);
  // The fields as Print lays them out: the edits' texts, the countries
  // given for an envelope abroad, and the positions kept for the size of an
  // envelope written top to bottom.
  EnvelopeFields AddressedFields() const;
  Addressing ChosenAddressing() const;
  void BtnAutoLeftClick(QObject* sender);
  void BtnPostalLayoutClick(QObject* sender);
  // A standard size: its length and width, and the automatic positions.
  void TakeSize(const EnvelopeSize& size);
  void BtnPrintClick(QObject* sender);
  void BtnExitClick(QObject* sender);

  // Virtual so that the tests can watch them.
  virtual void LoadSettings(const Texts& fileName);
  virtual void SaveSettings(const Texts& fileName);

  // The word after the recipient's name (UTF-8, one of kNameWords) and the
  // postal check, as the options menu has them.
  std::string ChosenNameWord() const;
  void ChooseNameWord(std::string_view word);
  PostalCheck ChosenPostalCheck() const;

  // The CUPS destination chosen for Print; empty for the default one as it
  // is at each Print.
  const std::string& ChosenPrinter() const { return chosenPrinter_; }
  void ChoosePrinter(std::string printer);
  // The window's printer factory: a printer object on the chosen printer, or
  // on the default one as it is now. While the printer objects come from
  // here, Print makes a new one when the printer to use has changed.
  std::unique_ptr<TPrinter> NewPrinter();
  // Names the printer in use in the status bar, as the scheduler has it now,
  // or, when it does not answer at once, as soon as it answers.
  void ShowPrinterInUse();
  // The list window on the window's envelope, with the list at path open.
  void OpenListWindow(const QString& path);

  // The bytes WriteFields last gave a field, and the text they showed as:
  // while the field still shows that text ReadFields gives those bytes back,
  // even bytes that show as U+FFFD.
  struct GivenText {
    Texts bytes;
    QString shown;
  };
  std::map<const QLineEdit*, GivenText> givenTexts;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Left while a job is being sent, the window asks whether to wait for it
  // or to abandon it; at the session's end it abandons it.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Asks what to do with the job being sent; true to leave now.
  bool LeaveWhileSending();
  // Print, of the envelope or of its test page; false when a prompt said
  // why nothing was printed.
  bool PrintPage(bool testPage);
  void ShowPrinterState();
  void PrinterStateChanged();

  // The place read from the settings file, until the window is framed.
  std::optional<SavedPosition> savedPlace_;
  // The frame's left and top width while the window is neither maximised
  // nor full screen.
  QPoint normalFrame_;
  std::string chosenPrinter_;
  Texts country1_, country2_;
  JobFeedback* feedback_ = nullptr;
  PrinterWatch* watch_ = nullptr;
  std::string previewPrinter_;  // the printer the preview was last told of
  // The settings as read at start, so that the save at exit writes only what
  // this window changed; nullopt when there was no file or it was refused.
  std::optional<StoredSettings> read_;
  // The destination NewPrinter last gave a printer object.
  std::optional<std::string> givenPrinter_;
  // The thread the jobs are sent from, and what a job being sent goes with.
  QThreadPool printing_;
  bool sending_ = false;
  bool sendOver_ = false;       // the job's thread has answered, Print not yet back
  bool closeWhenSent_ = false;  // the user chose to leave once it is sent
  QPointer<QMessageBox> leaveBox_;
  std::string sendTo_;
  JobFollowUp sendFollowUp_;
  // Requested when the window is left with a job still being sent: the
  // jobs of its printer objects are given up on.
  std::stop_source leaving_;
};

// The texts of the eighteen fields: a field's given bytes while it shows
// them, else its text in GB18030.
EnvelopeFields ReadFields(const TForm1& form);

// Sets the fields whose text differs from `fields`; the others keep their
// cursor and undo history. Each field's bytes are kept (givenTexts).
void WriteFields(TForm1& form, const EnvelopeFields& fields);

}  // namespace quillora
