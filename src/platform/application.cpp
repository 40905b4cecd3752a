/*
 * Runs the program's single application object. The constructor maps the Windows Song face name to
 * installed Song faces. AddForm takes ownership of each form and runs its OnCreate inside Guard.
 * Run shows the first form and enters the event loop, and DestroyForms removes forms newest first.
 * A failure that escapes event handling is caught in notify and shown in an error box, captioned
 * by ApplicationTitle and worded by FailureText. Arguments reads straight from the argv given to
 * the constructor, so that array must outlive the object.
 */
#include "platform/application.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>

#include "platform/message_boxes.h"

namespace quillora {

QString ApplicationTitle(const QString& programPath) {
  const QString name = QFileInfo(programPath).completeBaseName();
  // Keeps the first letter as written and lowers the rest: "/opt/QUILLORA.bin" gives "Quillora".
  return name.left(1) + name.mid(1).toLower();
}

QString FailureText(const QString& message) {
  // A full stop is appended only when the last character sorts after '.': "disk full" becomes
  // "disk full.", while a message ending in '.' or '!' (which sorts before '.') is left as is.
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv), argc_(argc), argv_(argv) {
  // The layouts name the Windows Song face; draw an installed Song face in
  // its place rather than whatever sans serif face fontconfig would pick.
  QFont::insertSubstitutions(QString::fromUtf8("宋体"),
                             {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"});
}

Application::~Application() { DestroyForms(); }

Application& Application::Instance() { return *static_cast<Application*>(QCoreApplication::instance()); }

void Application::AddForm(std::unique_ptr<Form> form) {
  // The reference is taken before the move empties form. The form is stored before OnCreate runs,
  // so MainForm already returns it for the first form.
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

void Application::DestroyForms() {
  // Pops from the back, so the last form made goes first and the main form last. Each form is
  // hidden and its OnDestroy runs while the vector still owns it.
  while (!forms_.empty()) {
    Form& form = *forms_.back();
    form.hide();
    if (form.OnDestroy) Guard([&] { form.OnDestroy(&form); });
    forms_.pop_back();
  }
}

Form* Application::MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

std::vector<std::string> Application::Arguments() const {
  if (argc_ < 2) return {};
  // Copies argv[1] through argv[argc-1], leaving out the program's name; an argc of 0 or 1 gives
  // an empty list.
  return {argv_ + 1, argv_ + argc_};
}

std::string Application::ExeName() const { return QFile::encodeName(applicationFilePath()).toStdString(); }

void Application::ShowException(const std::exception& failure) {
  ShowMessageBox({MessageIcon::Error, ApplicationTitle(applicationFilePath()),
                  FailureText(QString::fromUtf8(failure.what()))});
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    ShowException(failure);
    // After the box is shown, the event is reported as unhandled and the loop keeps running.
    return false;
  }
}

}  // namespace quillora
