#pragma once

#include <QString>

namespace quillora {

// The title shown as the caption of failure boxes: the program file's name
// without folder and extension, its letters after the first in lower case.
QString ApplicationTitle(const QString& programPath);

// A failure's message as its box shows it: a full stop is appended unless the
// message is empty, ends in a character that sorts no later than one, or
// ends in the Chinese full stop.
QString FailureText(const QString& message);

}  // namespace quillora
