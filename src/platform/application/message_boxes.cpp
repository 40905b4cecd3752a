#include "platform/application/message_boxes.h"

#include <utility>

#include <QApplication>
#include <QMessageBox>

namespace quillora {
namespace {

void ShowRealBox(const MessageBoxRequest& request) {
  const QMessageBox::Icon icon = request.icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information;
  QMessageBox box(icon, request.caption, request.text, QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

MessageSink& InstalledSink() {
  static MessageSink sink;
  return sink;
}

}  // namespace

void ShowMessageBox(const MessageBoxRequest& box) {
  // A copy, so that a sink replaced while its box is open stays alive.
  const MessageSink sink = InstalledSink();
  if (sink) {
    sink(box);
  } else {
    ShowRealBox(box);
  }
}

MessageSink SetMessageSink(MessageSink sink) { return std::exchange(InstalledSink(), std::move(sink)); }

}  // namespace quillora
