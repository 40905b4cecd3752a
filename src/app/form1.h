#pragma once

#include <map>
#include <optional>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

#include "core/envelope/envelope_fields.h"
#include "core/settings/settings.h"
#include "core/text/texts.h"
#include "platform/application/form.h"

namespace quillora {

// The main window: two pages holding the eighteen envelope fields, a menu
// bar and three buttons. Every handler takes its sender and ignores it.
class TForm1 : public Form {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* owner = nullptr);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QMenuBar* MainMenu1;
  QAction* N1;
  QAction* X1;
  QLabel* Label1;
  QLineEdit* EdName1;
  QLabel* Label2;
  QLineEdit* EdAddr1;
  QLabel* Label3;
  QLineEdit* EdPostcode1;
  QLabel* Label4;
  QLineEdit* EdName2;
  QLabel* Label5;
  QLineEdit* EdAddr2;
  QLabel* Label6;
  QLineEdit* EdPostcode2;
  QLabel* Label7;
  QLineEdit* EdEnvelopeLength;
  QLabel* Label8;
  QLineEdit* EdEnvelopeWidth;
  QLabel* Label10;
  QLineEdit* EdPostcode1Left;
  QLabel* Label11;
  QLabel* Label12;
  QLineEdit* EdPostcode1Up;
  QLabel* Label13;
  QLineEdit* EdPostcode1Gap;
  QLabel* Label9;
  QLineEdit* EdPostcode1Height;
  QLabel* Label14;
  QLineEdit* EdAddr1Left;
  QLabel* Label15;
  QLineEdit* EdAddr1Up;
  QLabel* Label16;
  QLineEdit* EdAddr2Left;
  QLabel* Label17;
  QLineEdit* EdAddr2Up;
  QLabel* Label18;
  QLineEdit* EdPostcode2Left;
  QLabel* Label19;
  QLineEdit* EdPostcode2Up;
  QPushButton* BtnAutoLeft;
  QPushButton* BtnPrint;
  QPushButton* BtnExit;
  QFrame* Bevel1;

  void FormCreate(QObject* sender);
  void FormDestroy(QObject* sender);
  void X1Click(QObject* sender);
  void N1Click(QObject* sender);
  void BtnAutoLeftClick(QObject* sender);
  void BtnPrintClick(QObject* sender);
  void BtnExitClick(QObject* sender);

  // Virtual so that the tests can watch them.
  virtual void LoadSettings(const Texts& fileName);
  virtual void SaveSettings(const Texts& fileName);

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

 private:
  // The place read from the settings file, until the window is framed.
  std::optional<SavedPosition> savedPlace_;
  // The frame's left and top width while the window is neither maximised
  // nor full screen.
  QPoint normalFrame_;
};

// The texts of the eighteen fields: a field's given bytes while it shows
// them, else its text in GB18030.
EnvelopeFields ReadFields(const TForm1& form);

// Sets the fields whose text differs from `fields`; the others keep their
// cursor and undo history. Each field's bytes are kept (givenTexts).
void WriteFields(TForm1& form, const EnvelopeFields& fields);

}  // namespace quillora
