#include "platform/application/failure_texts.h"

#include <QFileInfo>

namespace quillora {

QString ApplicationTitle(const QString& programPath) {
  const QString name = QFileInfo(programPath).completeBaseName();
  return name.left(1) + name.mid(1).toLower();
}

QString FailureText(const QString& message) {
  // A Chinese message's own full stop counts as one.
  if (!message.isEmpty() && message.back() > u'.' && message.back() != u'。') return message + u'.';
  return message;
}

}  // namespace quillora
