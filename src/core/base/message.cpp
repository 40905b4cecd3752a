#include "core/base/message.h"

namespace quillora {
namespace {

// The front end's choice of language, as the locale itself is process-wide.
MessageTranslation::Translate& Installed() {
  static MessageTranslation::Translate translate = nullptr;
  return translate;
}

}  // namespace

std::string Message(const char* source, std::initializer_list<std::string_view> arguments) {
  const std::string text = Installed() ? Installed()(source) : std::string(source);
  // One pass, so that an argument holding "%2" is shown as it is.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t n = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : arguments.size();
    if (text[i] != '%' || n >= arguments.size() || n > 8) {
      out += text[i];
      continue;
    }
    out += arguments.begin()[n];
    ++i;
  }
  return out;
}

MessageTranslation::MessageTranslation(Translate translate) { Installed() = translate; }

MessageTranslation::~MessageTranslation() { Installed() = nullptr; }

}  // namespace quillora
