#pragma once

#include <QLabel>
#include <QString>

namespace quillora {

// A line of the status bar that never widens the window: when the parts do
// not fit, each keeps a share of the room and a longer one ends in "…"; the
// whole of it, a part to a line, is its tool tip.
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

  QStringList parts_;
  QString full_;
};

}  // namespace quillora
