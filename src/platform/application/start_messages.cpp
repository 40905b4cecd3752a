/*
 * Provides a Qt message handler meant only for the toolkit's start. It drops messages in the
 * window-system categories. A fatal message is turned into the single line from NoDisplayMessage,
 * and the process exits with code 1.
 */
#include "platform/application/start_messages.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace quillora {
namespace {

void StartMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const std::string line =
        NoDisplayMessage(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    std::fprintf(stderr, "%s\n", line.c_str());
    // Ends the way a program does; the toolkit is half made, so nothing is
    // left to clean up.
    ::_exit(1);
  }
  // Messages in the qt.qpa categories, such as qt.qpa.xcb, are dropped; all others are printed in
  // Qt's usual format.
  if (context.category && QByteArrayView(context.category).startsWith("qt.qpa")) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

std::string NoDisplayMessage(const char* platform, const char* display, const char* waylandDisplay) {
  const std::string start = "quillora: cannot open the window: ";
  // The first non-empty variable decides the line: with QT_QPA_PLATFORM=xcb and DISPLAY=:0 set,
  // the line names the window system, not the display.
  if (platform && *platform) return start + "the window system \"" + platform + "\" cannot be used";
  if (display && *display) return start + "no display at \"" + display + "\"";
  if (waylandDisplay && *waylandDisplay) return start + "no display at \"" + waylandDisplay + "\"";
  return start + "no display (DISPLAY is not set)";
}

int& WatchStart(int& argc) {
  qInstallMessageHandler(StartMessages);
  // QApplication keeps a reference to argc, so the caller's own variable is set to 1 and returned
  // by reference.
  argc = 1;
  return argc;
}

void StopWatchingStart() { qInstallMessageHandler(nullptr); }

}  // namespace quillora
