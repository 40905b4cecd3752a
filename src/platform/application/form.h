#pragma once

#include <functional>

#include <QMainWindow>

namespace quillora {

// A window made and owned by the application object. The application runs
// OnCreate once the form is fully constructed, and OnDestroy when it
// destroys the form: after hiding it, before any control is gone.
class Form : public QMainWindow {
  Q_OBJECT

 public:
  using NotifyEvent = std::function<void(QObject* sender)>;

  using QMainWindow::QMainWindow;

  NotifyEvent OnCreate;
  NotifyEvent OnDestroy;
};

}  // namespace quillora
