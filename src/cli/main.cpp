#include <unistd.h>

#include <QGuiApplication>
#include <QTranslator>
#include <cstdlib>
#include <exception>
#include <iostream>

#include "cli/locale_output.h"
#include "cli/print_tool.h"
#include "platform/page_check.h"
#include "platform/preview_image.h"
#include "platform/qt_printer.h"

namespace {

// Standard error carries our own messages only; cron, sudo and services run
// without XDG_RUNTIME_DIR, and the toolkit would say so at every start.
void DropToolkitMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
  // Always headless: a printer needs no display, whatever the session has.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(DropToolkitMessages);
  // Qt sees only the program name, so no argument of ours is taken for one of its own.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  QTranslator translator;
  if (quillora::SimplifiedChineseLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")) &&
      translator.load(QStringLiteral(":/i18n/quillora-print_zh_CN.qm"))) {
    QCoreApplication::installTranslator(&translator);
  }

  const std::vector<std::string> args(argv + 1, argv + argc);
  const quillora::PrintToolServices services{
      [](const quillora::PrintOutput& choice) -> quillora::PrinterFactory {
        return [choice] {
          return std::make_unique<quillora::QtPrinter>(
              quillora::QtPrinterOptions{choice.printer, choice.pdfFile},
              quillora::JobFollowUp{choice.jobName, choice.wait, choice.warning, choice.submitted, choice.jobOptions});
        };
      },
      quillora::WritePreview,
      quillora::CheckPage,
  };
  try {
    return quillora::RunPrintTool(args, services, {std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
  } catch (const std::exception& e) {
    std::cerr << "quillora-print: " << e.what() << "\n";
    return quillora::kServiceFailed;
  }
}
