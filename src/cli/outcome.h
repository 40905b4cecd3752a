#pragma once

#include <QtGlobal>
#include <string>

namespace quillora {

// Exit statuses of quillora-print, one for each family of endings.
enum ExitStatus { kDone = 0, kRefused = 1, kBadUsage = 2, kServiceFailed = 3 };

// The families as the help lists them (untranslated), in the order of their
// statuses; the man page's EXIT STATUS section says the same at length.
struct ExitStatusMeaning {
  ExitStatus status;
  const char* meaning;
};
inline constexpr ExitStatusMeaning kExitStatuses[] = {
    {kDone, QT_TRANSLATE_NOOP("quillora-print", "done")},
    {kRefused, QT_TRANSLATE_NOOP("quillora-print",
                                 "input refused, or a file named cannot be read or written (the reason is said)")},
    {kBadUsage, QT_TRANSLATE_NOOP("quillora-print", "bad usage")},
    {kServiceFailed,
     QT_TRANSLATE_NOOP("quillora-print", "the printing service failed: fonts, printer, scheduler or TMPDIR")},
};

// A command line the tool cannot run, said in one line.
struct UsageError {
  std::string message;
};

// Input the tool will not act on, said in one line.
struct Refused {
  std::string message;
};

}  // namespace quillora
