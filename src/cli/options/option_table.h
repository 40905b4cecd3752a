#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/outcome.h"

namespace quillora {

// The limits of option values, which the help gives.
constexpr int kDefaultPreviewDpi = 150;
// A C4 sheet is then about 170 MB in memory.
constexpr int kMaxPreviewDpi = 600;
constexpr int kMaxCopies = 999;
// More than any envelope feeder holds; a job of a whole list is the default.
constexpr int kMaxPerJob = 10000;
// A day, for --wait.
constexpr int kMaxWaitSeconds = 86400;

// The --size choices from the size table: "B6, DL, ...".
std::string SizeNames();

// The command line as given, before any check: a member for each option, an
// empty string for an option that is not given.
struct GivenOptions {
  QString printer, pdf, png, dpi, csv, size, copies, writeSettings, shiftRight, shiftDown, turn, mediaSource, mediaType;
  QStringList sets, verticalSets, jobOptions;
  QString rows, perJob, sheet, nameWord, wait;
  bool progress = false, skipBadRows = false;
  bool outline = false, noWait = false, testPage = false, calibrate = false, help = false, version = false;
  bool noNotice = false, noPostalCheck = false, gbLayout = false, vertical = false;
  bool international = false;
  QString country, senderCountry;
  QString contact, group, importContacts, exportContacts, sender;  // the address book's
  bool defaultSender = false;
  QStringList positional;
};

// One option: its names, its value's name and its help, and the member its
// value goes to, whose type makes it a flag, an option given at most once or
// one that may repeat.
struct OptionDefinition {
  using Target = std::variant<bool GivenOptions::*, QString GivenOptions::*, QStringList GivenOptions::*>;
  const char* shortName;  // or nullptr
  const char* longName;   // or nullptr
  const char* valueName;  // nullptr for a flag
  // Untranslated; a line break continues it on the next line of the help.
  const char* help;
  Target target;
  // Puts the limits into the translated help.
  QString (*fill)(const QString& help) = nullptr;
};

// Every option of quillora-print, in the order of the help.
std::span<const OptionDefinition> OptionTable();

// The text of --help, in the user's language.
std::string Usage();

// The options as given. An option given twice, or with an empty value, is a
// slip unless it may repeat; --help and --version are read in spite of one.
std::variant<GivenOptions, UsageError> ReadCommandLine(const std::vector<std::string>& args);

}  // namespace quillora
