#pragma once

#include <QLabel>
#include <QString>

namespace quillora {

// A line of the status bar that never widens the window: a text longer than
// its room ends in "…", and the whole of it, a part to a line, is its tool
// tip.
class StatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* owner = nullptr);

  // The parts, in the order they are said.
  void SetParts(const QStringList& parts);
  const QString& FullText() const { return full_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString full_;
};

}  // namespace quillora
