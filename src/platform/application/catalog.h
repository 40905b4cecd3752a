#pragma once

#include <QTranslator>
#include <optional>
#include <string>

#include "core/base/message.h"

namespace quillora {

// Whether the messages locale, chosen as POSIX does (LC_ALL, then
// LC_MESSAGES, then LANG; null or empty skipped), is Simplified Chinese:
// zh alone, zh_CN or zh_SG.
bool SimplifiedChineseLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The programs' one catalog of Chinese texts, built into both: quillora-print's
// own texts and every Message of core and platform, in one context.
inline constexpr char kCatalogContext[] = "quillora-print";
inline constexpr char kCatalogFile[] = ":/i18n/quillora-print_zh_CN.qm";

// A message's translation by the installed translators, in UTF-8.
std::string CatalogMessage(const char* source);

// The catalog installed for Qt's translate and for Message, for as long as
// it lives; needs the application object.
class ChineseCatalog {
 public:
  ChineseCatalog();
  ~ChineseCatalog();
  ChineseCatalog(const ChineseCatalog&) = delete;
  ChineseCatalog& operator=(const ChineseCatalog&) = delete;

  bool Installed() const { return messages_.has_value(); }

 private:
  QTranslator translator_;
  std::optional<MessageTranslation> messages_;
};

}  // namespace quillora
