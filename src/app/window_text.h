#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

#include "core/base/message.h"

namespace quillora {

// A text of the window in the catalog's language: its English source, with
// %1.. for the arguments, through the same catalog as every Message.
inline QString WindowText(const char* source, std::initializer_list<std::string_view> arguments = {}) {
  return QString::fromStdString(Message(source, arguments));
}

// The same, with the window's own texts as arguments.
inline QString WindowText(const char* source, std::initializer_list<QString> arguments) {
  std::vector<std::string> texts;
  for (const QString& argument : arguments) texts.push_back(argument.toStdString());
  switch (texts.size()) {
    case 1: return WindowText(source, {texts[0]});
    case 2: return WindowText(source, {texts[0], texts[1]});
    case 3: return WindowText(source, {texts[0], texts[1], texts[2]});
    default: return WindowText(source, {texts[0], texts[1], texts[2], texts[3]});
  }
}

}  // namespace quillora
