#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "platform/application/form.h"

namespace quillora {

// The title shown as the caption of failure boxes: the program file's name
// without folder and extension, its letters after the first in lower case.
QString ApplicationTitle(const QString& programPath);

// A failure's message as its box shows it: a full stop is appended unless the
// message is empty or ends in a character that sorts no later than one.
QString FailureText(const QString& message);

// The line said, in place of the toolkit's abort, when no window can be
// opened: for QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY as set (or null).
std::string NoDisplayMessage(const char* platform, const char* display, const char* waylandDisplay);

// The signals with which a session ends a program: SIGTERM, SIGHUP, SIGINT.
// From its making on they are held back from this thread and every thread
// started after it, and can be read from descriptor() while it lives; so
// make it before the application object, which starts threads. Programs
// started from here would inherit the held-back signals; this one starts none.
class SessionSignals {
 public:
  SessionSignals();
  ~SessionSignals();
  SessionSignals(const SessionSignals&) = delete;
  SessionSignals& operator=(const SessionSignals&) = delete;

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

// The one application object: owns the forms, runs the event loop and shows
// the failures that escape event handlers.
class Application : public QApplication {
  Q_OBJECT

 public:
  // argv, ending in a null pointer as main() is given it, must outlive the
  // object. The toolkit is shown only the program's name (argc becomes 1),
  // so no argument is taken for one of its options. When no window can be
  // opened the process ends with exit code 1 and one line on standard error.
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
  // signals arrives or when the desktop session ends.
  void EndWithTheSession(const SessionSignals& ending);

  // Closes every window, boxes first, so that the event loop ends.
  static void EndSession();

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
};

}  // namespace quillora
