// The Chinese catalog against the sources: every message marked for
// translation in quillora-print, core and platform has a finished
// translation that keeps the message's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;

// The text of adjacent C string literals, as the compiler joins them.
std::string JoinLiterals(const std::string& literals) {
  // Quotes switch between inside and outside a literal, so whitespace between adjacent literals is
  // dropped. An escaped 'n' becomes a newline and any other escaped character is kept as itself:
  // "a\"b" "c" yields a"bc.
  std::string out;
  bool inside = false;
  for (std::size_t i = 0; i < literals.size(); ++i) {
    const char c = literals[i];
    if (c == '"') {
      inside = !inside;
    } else if (inside && c == '\\' && i + 1 < literals.size()) {
      const char next = literals[++i];
      out += next == 'n' ? '\n' : next;
    } else if (inside) {
      out += c;
    }
  }
  return out;
}

// &amp; comes last, so "&amp;lt;" becomes "&lt;" and is not decoded a second time into "<".
std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::strlen(entity), character);
  }
  return text;
}

// Each marked source, with the file that marks it.
std::map<std::string, std::string> MarkedSources() {
  // Group 1 captures the run of literals after Message(, or after translate( or QT_TRANSLATE_NOOP(
  // with the "quillora-print" context; escaped quotes inside a literal do not end it.
  static const std::regex kMarked(
      R"((?:\bMessage\(|\btranslate\(\s*"quillora-print",|QT_TRANSLATE_NOOP\(\s*"quillora-print",)\s*((?:"(?:[^"\\]|\\.)*"\s*)+))");
  std::map<std::string, std::string> sources;
  for (const char* folder : {"src/cli", "src/core", "src/platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLORA_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = ReadFile(entry.path());
      for (std::sregex_iterator m(text.begin(), text.end(), kMarked), end; m != end; ++m) {
        // emplace keeps the first file found for a message that several sources mark.
        sources.emplace(JoinLiterals((*m)[1].str()), entry.path().filename().string());
      }
    }
  }
  return sources;
}

std::set<std::string> Arguments(const std::string& text) {
  std::set<std::string> found;
  // Only %1 to %9 count, each as two characters, so %10 is read as %1; a % at the very end is
  // skipped by the bound check.
  for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
    if (text[at + 1] >= '1' && text[at + 1] <= '9') found.insert(text.substr(at, 2));
  }
  return found;
}

TEST(MessageCatalog, EveryMarkedMessageHasAFinishedTranslation) {
  const std::string catalog = ReadFile(fs::path(QUILLORA_SOURCE_DIR) / "src/cli/translations/quillora-print_zh_CN.ts");
  // Group 2 holds the translation element's attributes, where an unfinished mark would appear;
  // entries whose text holds '<' are not matched.
  static const std::regex kEntry(R"(<source>([^<]*)</source>\s*<translation([^>]*)>([^<]*)</translation>)");
  std::map<std::string, std::string> translations;
  for (std::sregex_iterator m(catalog.begin(), catalog.end(), kEntry), end; m != end; ++m) {
    const std::string source = Unescape((*m)[1].str()), translation = Unescape((*m)[3].str());
    EXPECT_EQ((*m)[2].str().find("unfinished"), std::string::npos) << source;
    EXPECT_FALSE(translation.empty()) << source;
    // Sets are compared, so the arguments may appear in another order or more than once in the
    // translation.
    EXPECT_EQ(Arguments(translation), Arguments(source)) << source;
    translations.emplace(source, translation);
  }
  const auto sources = MarkedSources();
  ASSERT_FALSE(sources.empty());
  // The check runs one way only: catalog entries that no source marks are not reported.
  for (const auto& [source, file] : sources) {
    EXPECT_TRUE(translations.contains(source)) << file << ": \"" << source << "\" has no translation";
  }
}

}  // namespace
}  // namespace quillora
