#include "cli/locale_output.h"

#include <cstring>
#include <string>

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

}  // namespace quillora
