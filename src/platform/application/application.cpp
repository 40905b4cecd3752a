/*
 * Builds and runs the application object. The constructor lets the toolkit see only the program's
 * name while a start watcher turns a failure to open a window into one line and exit code 1. It
 * then installs the Song face substitutes and Qt's own translations. Forms are kept in the order
 * they are made, the first being the main form, and OnCreate and OnDestroy run inside Guard.
 * EndWithTheSession links a signal descriptor and the desktop session's end to EndSession, which
 * marks the ending and closes every window so that exec returns.
 */
#include "platform/application/application.h"

#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/application/failure_texts.h"
#include "platform/application/message_boxes.h"
#include "platform/application/song_substitutes.h"
#include "platform/application/start_messages.h"

namespace quillora {
namespace {

// Counts up to argv's terminating null pointer. The count can't come from argc, because WatchStart
// sets argc to 1 in the base-class initialiser, which runs before the members are initialised.
int CountArguments(char** argv) {
  int count = 0;
  while (argv[count]) ++count;
  return count;
}

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(WatchStart(argc), argv), argumentCount_(CountArguments(argv)), argv_(argv) {
  // The toolkit has started by now, so its messages go back to Qt's default handler.
  StopWatchingStart();
  SubstituteSongFaces();
  // Looks for a qtbase translation matching the locale in Qt's translations folder; when none
  // loads, no translator is installed for Qt's own texts.
  if (qtTexts_.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(&qtTexts_);
  }
}

Application::~Application() { DestroyForms(); }

Application& Application::Instance() { return *static_cast<Application*>(QCoreApplication::instance()); }

void Application::AddForm(std::unique_ptr<Form> form) {
  Form& created = *form;
  forms_.push_back(std::move(form));
  if (created.OnCreate) Guard([&] { created.OnCreate(&created); });
}

void Application::Run() {
  Form* main = MainForm();
  if (!main) return;
  main->show();
  exec();
}

void Application::EndWithTheSession(const SessionSignals& ending) {
  if (ending.descriptor() >= 0) {
    auto* notifier = new QSocketNotifier(ending.descriptor(), QSocketNotifier::Read, this);
    // The lambda holds a reference to ending, which is why that object must outlive the
    // application. The pending signals are drained first so that the notifier does not fire again
    // for the same ones.
    connect(notifier, &QSocketNotifier::activated, this, [&ending] {
      ending.TakeArrived();
      EndSession();
    });
  }
  // Qt 5 closed the windows at a logout by itself; Qt 6 leaves it to us.
  connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) { EndSession(); });
}

void Application::EndSession() {
  // The flag is set before any window is closed, so each window sees Ending() as true and closes
  // without asking.
  Instance().ending_ = true;
  closeAllWindows();
}

void Application::DestroyForms() {
  while (!forms_.empty()) {
    Form& form = *forms_.back();
    form.hide();
    if (form.OnDestroy) Guard([&] { form.OnDestroy(&form); });
    forms_.pop_back();
  }
}

Form* Application::MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

std::vector<std::string> Application::Arguments() const {
  // Uses the count taken from argv, because argc was changed to 1 before the toolkit saw it.
  if (argumentCount_ < 2) return {};
  return {argv_ + 1, argv_ + argumentCount_};
}

std::string Application::ExeName() const { return QFile::encodeName(applicationFilePath()).toStdString(); }

void Application::ShowException(const std::exception& failure) {
  ShowMessageBox(
      {MessageIcon::Error, ApplicationTitle(applicationFilePath()), FailureText(QString::fromUtf8(failure.what()))});
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ShowException(failure);
    return false;
  }
}

}  // namespace quillora
