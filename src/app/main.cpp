#include <exception>

#include "app/form1.h"
#include "app/unit1.h"
#include "core/printer.h"
#include "platform/application.h"
#include "platform/qt_printer.h"

int main(int argc, char* argv[]) {
  quillora::Application application(argc, argv);
  quillora::SetPrinterFactory([] { return std::make_unique<quillora::QtPrinter>(); });
  try {
    application.CreateForm(quillora::Form1);
    application.Run();
  } catch (const std::exception& failure) {
    quillora::Application::ShowException(failure);
  }
  // Saves the settings, while the printer and the toolkit are still there.
  application.DestroyForms();
  quillora::ReleasePrinter();
  return 0;
}
