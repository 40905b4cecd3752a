#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/form1.h"
#include "app/unit1.h"
#include "core/base/program_info.h"
#include "core/files/standard_descriptors.h"
#include "core/printing/printer.h"
#include "platform/application/application.h"
#include "platform/application/catalog.h"

namespace {

constexpr const char* kUsage =
    QT_TRANSLATE_NOOP("quillora-print",
                      "Usage: quillora [SETTINGS.ini]\n"
                      "Prints the addressing of a Chinese postal envelope; the window keeps its\n"
                      "fields in SETTINGS.ini, or by default in QLR0.ini (see quillora(1)).\n"
                      "\n"
                      "  --help     show this help\n"
                      "  --version  show the version\n");

// Said on the terminal, so in the locale's language as quillora-print's
// help is; the window itself speaks Chinese whatever the locale.
void ShowUsage() {
  QTranslator catalog;
  const bool chinese =
      quillora::SimplifiedChineseLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")) &&
      catalog.load(QString::fromLatin1(quillora::kCatalogFile));
  const QString usage = chinese ? catalog.translate(quillora::kCatalogContext, kUsage) : QString();
  std::fputs(usage.isEmpty() ? kUsage : usage.toUtf8().constData(), stdout);
}

// Only these two, and only as the first argument: any other is the settings
// file's name.
bool AnswerWithoutWindow(int argc, char* argv[]) {
  if (argc < 2) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    ShowUsage();
    std::fputs(("\n" + quillora::BugReportText()).c_str(), stdout);
  } else if (std::strcmp(argv[1], "--version") == 0) {
    std::fputs(quillora::VersionText("quillora").c_str(), stdout);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  quillora::OpenClosedStandardDescriptors();
  if (AnswerWithoutWindow(argc, argv)) return 0;
  const quillora::SessionSignals ending;  // before the toolkit starts its threads
  quillora::Application application(argc, argv);
  application.EndWithTheSession(ending);
  quillora::SetPrinterFactory([] { return quillora::Form1->NewPrinter(); });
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
