#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QTranslator>

#include "platform/application/catalog.h"
#include "platform/application/form.h"
#include "platform/application/session_signals.h"

namespace quillora {

// The one application object: owns the forms, runs the event loop and shows
// the failures that escape event handlers.
class Application : public QApplication {
  Q_OBJECT

 public:
  // argv, ending in a null pointer as main() is given it, must outlive the
  // object. The toolkit is shown only the program's name (argc becomes 1),
  // so no argument is taken for one of its options. When no window can be
  // opened the process ends with exit code 1 and one line on standard error.
  // Qt's own texts (the boxes' buttons...) are in the locale's language when
  // Qt has a translation for it; the program's own, and every Message, are
  // Chinese whatever the locale, until the forms are gone.
  Application(int& argc, char** argv);
  ~Application() override;

  static Application& Instance();

  // Makes a form of class T into `reference` and runs its OnCreate. The
  // first form made is the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    AddForm(std::move(form));
  }

  // Shows the main form and runs the event loop until it is closed.
  void Run();

  // Ends the program the usual way, every window closed, when one of the
  // signals arrives or when the desktop session ends. `ending` must outlive
  // the object.
  void EndWithTheSession(const SessionSignals& ending);

  // Closes every window, boxes first, so that the event loop ends.
  static void EndSession();
  // Whether the session is ending: a window closes then without asking.
  bool Ending() const { return ending_; }

  // Destroys every form, the last made first; see Form.
  void DestroyForms();

  Form* MainForm() const;

  // The command-line arguments after the program's name, as given.
  std::vector<std::string> Arguments() const;

  // Full path of the running program file.
  std::string ExeName() const;

  // Shows a failure in an error box captioned with the application title.
  static void ShowException(const std::exception& failure);

  // Runs an event handler and shows a failure that escapes it. Qt Widgets is
  // built without exception support, so no failure may unwind through it:
  // every handler of the program is run inside this guard.
  template <typename Handler>
  static void Guard(Handler&& handler) noexcept {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
      ShowException(failure);
    }
  }

  // Last resort for a failure escaping an event handler outside Guard.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void AddForm(std::unique_ptr<Form> form);

  int argumentCount_;
  char** argv_;
  std::vector<std::unique_ptr<Form>> forms_;
  bool ending_ = false;
  QTranslator qtTexts_;
  ChineseCatalog catalog_;
};

}  // namespace quillora
