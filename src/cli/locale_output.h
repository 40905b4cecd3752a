#pragma once

namespace quillora {

// Whether the messages locale, chosen as POSIX does (LC_ALL, then
// LC_MESSAGES, then LANG; null or empty skipped), is Simplified Chinese:
// zh alone, zh_CN or zh_SG.
bool SimplifiedChineseLocale(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace quillora
