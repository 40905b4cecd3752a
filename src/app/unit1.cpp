#include "app/unit1.h"

#include <string>

#include "core/base/build_info.h"
#include "platform/application/message_boxes.h"

namespace quillora {

// Defined in this order so that they are released in the reverse one, after
// the window that reads them has gone.
Texts AppTitle = " Quillora V" + std::string(kVersion) + " " + kWebAddress + " ";
Texts IniFileName;
Texts AppPath;

TForm1* Form1 = nullptr;

void ShowPrompt(const Texts& text) {
  ShowMessageBox({MessageIcon::Information, QString::fromUtf8("提示信息"), QString::fromStdString(FromTexts(text))});
}

}  // namespace quillora
