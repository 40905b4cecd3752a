#pragma once

#include <QString>
#include <string>

namespace quillora {

// Our strings are UTF-8 on both sides of the toolkit.
inline std::string Utf8(const QString& text) { return text.toStdString(); }
inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace quillora
