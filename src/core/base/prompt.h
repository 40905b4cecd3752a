#pragma once

#include <functional>

#include "core/text/texts.h"

namespace quillora {

// Where a command's messages to the user go: the window's information box,
// standard error in the command-line printer, a list in the tests.
using PromptSink = std::function<void(const Texts& text)>;

}  // namespace quillora
