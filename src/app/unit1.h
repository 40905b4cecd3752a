#pragma once

#include "core/text/texts.h"

namespace quillora {

class TForm1;

// The window caption: " Quillora V", the version, " ", the maker's web
// address, " ".
extern Texts AppTitle;
// The settings file, chosen at start and written again at exit. Like AppPath
// it holds the file system's bytes as given, not converted.
extern Texts IniFileName;
// The program's folder with its trailing "/".
extern Texts AppPath;

// The main window, made by the application object.
extern TForm1* Form1;

// The commands' information box: caption "提示信息", modal to every window.
void ShowPrompt(const Texts& text);

}  // namespace quillora
