#include <unistd.h>

#include <QGuiApplication>
#include <exception>
#include <iostream>

#include "cli/print_tool.h"
#include "platform/preview_image.h"
#include "platform/qt_printer.h"

int main(int argc, char** argv) {
  // Headless by default: scripts and servers have no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt sees only the program name, so no argument of ours is taken for one of its own.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  const std::vector<std::string> args(argv + 1, argv + argc);
  const quillora::PrintToolServices services{
      [](const quillora::PrintOutput& choice) -> quillora::PrinterFactory {
        return [choice] {
          return std::make_unique<quillora::QtPrinter>(quillora::QtPrinterOptions{choice.printer, choice.pdfFile});
        };
      },
      quillora::WritePreview,
  };
  try {
    return quillora::RunPrintTool(args, services, {std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
  } catch (const std::exception& e) {
    std::cerr << "quillora-print: " << e.what() << "\n";
    return quillora::kServiceFailed;
  }
}
