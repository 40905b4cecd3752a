#pragma once

#include <QWidget>

#include "core/text/texts.h"

namespace quillora {

// Asks for the countries of an envelope abroad, the recipient's and the
// sender's, showing the ones given; false, with both unchanged, when the
// user cancels.
bool AskCountries(QWidget* owner, Texts& recipient, Texts& sender);

}  // namespace quillora
