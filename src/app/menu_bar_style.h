#pragma once

#include <QProxyStyle>

namespace quillora {

// Draws a menu bar item that has a picture with its caption beside the
// picture; Qt's styles show either the one or the other.
class MenuBarStyle : public QProxyStyle {
 public:
  MenuBarStyle();

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

}  // namespace quillora
