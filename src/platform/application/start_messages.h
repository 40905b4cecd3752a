#pragma once

#include <string>

namespace quillora {

// The line said, in place of the toolkit's abort, when no window can be
// opened: for QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY as set (or null).
std::string NoDisplayMessage(const char* platform, const char* display, const char* waylandDisplay);

// Watches the toolkit's start until StopWatchingStart: its own messages
// about the window system are left out, since they would precede the one
// line that says the same, and a fatal one ends the process with exit code
// 1 and NoDisplayMessage instead of abort(). Returns argc set to 1, so that
// the toolkit is shown the program's name only.
int& WatchStart(int& argc);
void StopWatchingStart();

}  // namespace quillora
