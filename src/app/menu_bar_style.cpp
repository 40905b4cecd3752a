/*
 * Widens Qt's menu bar items so that one with both a picture and a caption shows the two side by
 * side. sizeFromContents reserves room for picture, gap and caption, and drawControl fills that
 * room. Both use the same sizes, so a change to one must be matched in the other. Any other item
 * or control is left to the base style.
 */
#include "app/menu_bar_style.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace quillora {
namespace {

constexpr int kIconSpacing = 4;
// Each side of an item's contents; narrower than the base styles' so that
// every menu fits on the window's 620 pixels.
constexpr int kItemMargin = 5;

// The item's option when it has both a picture and a caption, else nullptr.
const QStyleOptionMenuItem* PictureAndCaption(const QStyleOption* option) {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
}

}  // namespace

// The proxy wraps a new style made from the name of the application's style in use, not that style
// object itself.
MenuBarStyle::MenuBarStyle() : QProxyStyle(QApplication::style()->name()) {}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
  if (type != CT_MenuBarItem) return QProxyStyle::sizeFromContents(type, option, size, widget);
  QSize contents = size;
  if (const QStyleOptionMenuItem* item = PictureAndCaption(option)) {
    const int extent = pixelMetric(PM_SmallIconSize, option, widget);
    const QSize caption = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
    // For example, a 16-pixel picture and a 40×14 caption give contents of 60×16.
    contents = QSize(extent + kIconSpacing + caption.width(), std::max(extent, caption.height()));
  }
  const QSize styled = QProxyStyle::sizeFromContents(type, option, contents, widget);
  // The base style's padding is kept when it is narrower. Otherwise the width is capped at the
  // contents plus kItemMargin on each side: 70 for the 60-wide example above.
  return {std::min(styled.width(), contents.width() + 2 * kItemMargin), styled.height()};
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  const QStyleOptionMenuItem* item = PictureAndCaption(option);
  if (element != CE_MenuBarItem || !item) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // The base style draws the background and highlight, this the picture and caption.
  QStyleOptionMenuItem background = *item;
  background.icon = QIcon();
  background.text.clear();
  QProxyStyle::drawControl(element, &background, painter, widget);

  const bool enabled = item->state & State_Enabled;
  // Drawn in the highlighted text colour only while the item is both selected and pressed.
  const bool active = (item->state & State_Selected) && (item->state & State_Sunken);
  const int extent = pixelMetric(PM_SmallIconSize, option, widget);
  const QSize caption = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
  QRect contents(0, 0, extent + kIconSpacing + caption.width(), item->rect.height());
  // The picture and caption together are centred in the item, whatever extra width the base style
  // gave it.
  contents.moveCenter(item->rect.center());

  const QRect icon(contents.left(), item->rect.center().y() - extent / 2, extent, extent);
  item->icon.paint(painter, icon, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);

  int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
  // Shortcut letters are underlined only when the style asks for it.
  if (!styleHint(SH_UnderlineShortcut, item, widget)) alignment |= Qt::TextHideMnemonic;
  drawItemText(painter, contents.adjusted(extent + kIconSpacing, 0, 0, 0), alignment, item->palette, enabled,
               item->text, active ? QPalette::HighlightedText : QPalette::ButtonText);
}

}  // namespace quillora
