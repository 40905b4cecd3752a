#pragma once

#include <QString>
#include <string>

namespace quillora {

// Our strings are UTF-8 on both sides of the toolkit, and an argument's
// bytes (a file name need not be UTF-8) come back as they were given: a
// byte outside UTF-8 travels as U+DC80..U+DCFF, as Qt has no lossless form
// of its own.
std::string Utf8(const QString& text);
QString Q(const std::string& text);

// A message of core or platform in the language of quillora-print's
// translator: the source's translation, or the source.
std::string TranslatedMessage(const char* source);

}  // namespace quillora
