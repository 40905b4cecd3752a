/*
 * Decides whether the messages locale is Simplified Chinese, and installs the built-in Chinese
 * catalog for both Qt's translate and Message for as long as a ChineseCatalog lives.
 */
#include "platform/application/catalog.h"

#include <QCoreApplication>
#include <cstring>

namespace quillora {

bool SimplifiedChineseLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* name = nullptr;
  for (const char* candidate : {lcAll, lcMessages, lang}) {
    if (candidate && *candidate) {
      name = candidate;
      break;
    }
  }
  if (!name) return false;
  // language[_territory][.codeset][@modifier]
  const std::string locale(name, std::strcspn(name, ".@"));
  return locale == "zh" || locale == "zh_CN" || locale == "zh_SG";
}

std::string CatalogMessage(const char* source) {
  return QCoreApplication::translate(kCatalogContext, source).toStdString();
}

ChineseCatalog::ChineseCatalog() {
  if (!translator_.load(QString::fromLatin1(kCatalogFile))) return;
  QCoreApplication::installTranslator(&translator_);
  // Message is routed through the catalog only when the file loaded; Installed reports exactly
  // that.
  messages_.emplace(CatalogMessage);
}

ChineseCatalog::~ChineseCatalog() {
  // Teardown runs in the reverse order of setup: Message stops using the catalog before the
  // translator is removed.
  messages_.reset();
  QCoreApplication::removeTranslator(&translator_);
}

}  // namespace quillora
