#include <malloc.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "cli/locale_output.h"
#include "cli/messages/qt_text.h"
#include "cli/print_tool.h"
#include "core/base/message.h"
#include "core/files/standard_descriptors.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/page_check.h"
#include "platform/paint/preview_image.h"

namespace {

// Standard error carries our own messages only; cron, sudo and services run
// without XDG_RUNTIME_DIR, and the toolkit would say so at every start.
void DropToolkitMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

// Drawing an envelope takes and frees a large buffer at the heap's top; by default
// the heap is given back after each and grown again, at two system calls
// and a hundred page faults an envelope. Untouched, the pad costs no memory.
constexpr int kHeapPad = 64 << 20;

int main(int argc, char** argv) {
  ::mallopt(M_TOP_PAD, kHeapPad);
  quillora::OpenClosedStandardDescriptors();
  // Always headless: a printer needs no display, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropToolkitMessages);
  // Qt sees only the program name, so no argument of ours is taken for one of its own.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  QTranslator translator;
  std::optional<quillora::MessageTranslation> messages;
  if (quillora::SimplifiedChineseLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")) &&
      translator.load(QStringLiteral(":/i18n/quillora-print_zh_CN.qm"))) {
    QCoreApplication::installTranslator(&translator);
    // The lists' and the printing service's messages in the same language.
    messages.emplace(quillora::TranslatedMessage);
  }
  // Our text is UTF-8; a locale of another character set gets it converted.
  // A locale that is not installed leaves the text as it is.
  const std::string codeset = std::setlocale(LC_ALL, "") ? quillora::OutputCodeset() : std::string();
  std::optional<quillora::CodesetBuffer> outBuffer, errBuffer;
  if (!codeset.empty()) {
    outBuffer.emplace(*std::cout.rdbuf(), codeset);
    errBuffer.emplace(*std::cerr.rdbuf(), codeset);
  }
  std::ostream out(outBuffer ? &*outBuffer : std::cout.rdbuf());
  std::ostream err(errBuffer ? &*errBuffer : std::cerr.rdbuf());

  const std::vector<std::string> args(argv + 1, argv + argc);
  const quillora::PrintToolServices services{
      [](const quillora::PrintOutput& output) -> quillora::PrinterFactory {
        return [output] { return std::make_unique<quillora::QtPrinter>(output.where, output.followUp); };
      },
      quillora::PreviewPng,
      quillora::CheckPage,
  };
  return quillora::RunPrintTool(args, services, {out, err, ::isatty(STDERR_FILENO) == 1});
}
