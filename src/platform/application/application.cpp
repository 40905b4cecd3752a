#include "platform/application/application.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/application/message_boxes.h"

namespace quillora {
namespace {

sigset_t EndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&ending, signal);
  return ending;
}

// While the toolkit starts. Its own messages about the window system would
// precede the one line that says the same, so they are left out; a fatal one
// ends the process the way a program does, not with abort().
void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const std::string line =
        NoDisplayMessage(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", line.c_str());
    ::_exit(1);
  }
  if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// What the toolkit is given: the program's name only. Its start is watched
// from here on.
int& ToolkitArguments(int& argc) {
  qInstallMessageHandler(StartMessages);
  argc = 1;
  return argc;
}

int CountArguments(char** argv) {
  int count = 0;
  while (argv[count]) ++count;
  return count;
}

}  // namespace

std::string NoDisplayMessage(const char* platform, const char* display, const char* waylandDisplay) {
  const std::string start = "quillora: cannot open the window: ";
  if (platform && *platform) return start + "the window system \"" + platform + "\" cannot be used";
  if (display && *display) return start + "no display at \"" + display + "\"";
  if (waylandDisplay && *waylandDisplay) return start + "no display at \"" + waylandDisplay + "\"";
  return start + "no display (DISPLAY is not set)";
}

SessionSignals::SessionSignals() {
  const sigset_t ending = EndingSignals();
  ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  descriptor_ = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
}

// The signals stay held back: the process is ending, and one let through now
// would end it before it has finished.
SessionSignals::~SessionSignals() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

QString ApplicationTitle(const QString& programPath) {
  const QString name = QFileInfo(programPath).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

QString FailureText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

Application::Application(int& argc, char** argv)
    : QApplication(ToolkitArguments(argc), argv), argumentCount_(CountArguments(argv)), argv_(argv) {
  qInstallMessageHandler(nullptr);
  // The layouts name the Windows Song face; draw an installed Song face in
  // its place rather than whatever sans serif face fontconfig would pick.
  QFont::insertSubstitutions(QString::fromUtf8("宋体"), {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"});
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
    connect(notifier, &QSocketNotifier::activated, this, [descriptor = ending.descriptor()] {
      signalfd_siginfo received;
      while (::read(descriptor, &received, sizeof received) == sizeof received) {
      }
      EndSession();
    });
  }
  // Qt 5 closed the windows at a logout by itself; Qt 6 leaves it to us.
  connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) { EndSession(); });
}

void Application::EndSession() { closeAllWindows(); }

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
