#pragma once

#include <functional>

#include <QString>

namespace quillora {

enum class MessageIcon { Information, Error };

// One modal message box with a single OK button.
struct MessageBoxRequest {
  MessageIcon icon;
  QString caption;
  QString text;
};

// Shows a box and returns when it has been closed.
using MessageSink = std::function<void(const MessageBoxRequest& box)>;

// Shows the box through the installed sink: by default a real box, owned by
// the active window and modal to every window of the program.
void ShowMessageBox(const MessageBoxRequest& box);

// Installs where boxes go and returns the sink it replaces; nullptr brings
// back the real boxes. Tests use it so that nothing waits for a click.
MessageSink SetMessageSink(MessageSink sink);

}  // namespace quillora
