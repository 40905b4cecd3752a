/*
 * Turns a scheduler's state-reason keyword into words from the translation catalog, using a fixed
 * table of keywords a person can act on. A match is passed to Message; any other keyword comes
 * back as it was given.
 */
#include "platform/scheduler/reason_words.h"

#include <QtGlobal>

#include "core/base/message.h"

namespace quillora {

// QT_TRANSLATE_NOOP leaves each entry as the bare keyword and only marks it for the translation
// tools under the quillora-print context. The same string therefore serves as both the lookup key
// and the catalog source.
std::string ReasonWord(std::string_view keyword) {
  // Those a person may make sense of; jobs and printers share the table,
  // since a job's reasons name its printer's too.
  static const char* const kKnown[] = {
      QT_TRANSLATE_NOOP("quillora-print", "media-empty"),
      QT_TRANSLATE_NOOP("quillora-print", "media-needed"),
      QT_TRANSLATE_NOOP("quillora-print", "media-jam"),
      QT_TRANSLATE_NOOP("quillora-print", "toner-low"),
      QT_TRANSLATE_NOOP("quillora-print", "toner-empty"),
      QT_TRANSLATE_NOOP("quillora-print", "door-open"),
      QT_TRANSLATE_NOOP("quillora-print", "offline-report"),
      QT_TRANSLATE_NOOP("quillora-print", "connecting-to-device"),
      QT_TRANSLATE_NOOP("quillora-print", "shutdown"),
      QT_TRANSLATE_NOOP("quillora-print", "job-printing"),
      QT_TRANSLATE_NOOP("quillora-print", "job-incoming"),
      QT_TRANSLATE_NOOP("quillora-print", "job-queued"),
      QT_TRANSLATE_NOOP("quillora-print", "job-hold-until-specified"),
      QT_TRANSLATE_NOOP("quillora-print", "job-stopped"),
      QT_TRANSLATE_NOOP("quillora-print", "printer-stopped"),
      QT_TRANSLATE_NOOP("quillora-print", "printer-stopped-partly"),
      QT_TRANSLATE_NOOP("quillora-print", "processing-to-stop-point"),
      QT_TRANSLATE_NOOP("quillora-print", "job-canceled-by-user"),
      QT_TRANSLATE_NOOP("quillora-print", "job-canceled-by-operator"),
      QT_TRANSLATE_NOOP("quillora-print", "job-canceled-at-device"),
      QT_TRANSLATE_NOOP("quillora-print", "aborted-by-system"),
      QT_TRANSLATE_NOOP("quillora-print", "job-aborted-by-system"),
      QT_TRANSLATE_NOOP("quillora-print", "job-completed-successfully"),
      QT_TRANSLATE_NOOP("quillora-print", "job-completed-with-errors"),
      QT_TRANSLATE_NOOP("quillora-print", "document-format-error"),
      QT_TRANSLATE_NOOP("quillora-print", "job-data-insufficient"),
  };
  // The 26 entries are matched exactly, one by one. A keyword with a suffix, such as
  // media-jam-warning, or one outside the table, such as hplip.plugin-error, falls through
  // unchanged.
  for (const char* known : kKnown) {
    if (keyword == known) return Message(known);
  }
  return std::string(keyword);
}

}  // namespace quillora
