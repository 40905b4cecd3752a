// The Chinese catalog against the sources: every message marked for
// translation in quillora-print, the window, core and platform has a
// finished translation that keeps the message's arguments, and the window
// types no Chinese text but the fixed ones of its layout.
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
  static const std::regex kMarked(
      R"((?:\bMessage\(|\bWindowText\(|\btranslate\(\s*"quillora-print",|QT_TRANSLATE_NOOP\(\s*"quillora-print",)\s*((?:"(?:[^"\\]|\\.)*"\s*)+))");
  std::map<std::string, std::string> sources;
  for (const char* folder : {"src/cli", "src/core", "src/platform", "src/app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLORA_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = ReadFile(entry.path());
      for (std::sregex_iterator m(text.begin(), text.end(), kMarked), end; m != end; ++m) {
        sources.emplace(JoinLiterals((*m)[1].str()), entry.path().filename().string());
      }
    }
  }
  return sources;
}

std::set<std::string> Arguments(const std::string& text) {
  std::set<std::string> found;
  for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
    if (text[at + 1] >= '1' && text[at + 1] <= '9') found.insert(text.substr(at, 2));
  }
  return found;
}

TEST(MessageCatalog, EveryMarkedMessageHasAFinishedTranslation) {
  const std::string catalog = ReadFile(fs::path(QUILLORA_SOURCE_DIR) / "src/cli/translations/quillora-print_zh_CN.ts");
  static const std::regex kEntry(R"(<source>([^<]*)</source>\s*<translation([^>]*)>([^<]*)</translation>)");
  std::map<std::string, std::string> translations;
  for (std::sregex_iterator m(catalog.begin(), catalog.end(), kEntry), end; m != end; ++m) {
    const std::string source = Unescape((*m)[1].str()), translation = Unescape((*m)[3].str());
    EXPECT_EQ((*m)[2].str().find("unfinished"), std::string::npos) << source;
    EXPECT_FALSE(translation.empty()) << source;
    EXPECT_EQ(Arguments(translation), Arguments(source)) << source;
    translations.emplace(source, translation);
  }
  const auto sources = MarkedSources();
  ASSERT_FALSE(sources.empty());
  for (const auto& [source, file] : sources) {
    EXPECT_TRUE(translations.contains(source)) << file << ": \"" << source << "\" has no translation";
  }
}

// The window's own texts that stand as they are in every language: its
// pages, labels, buttons, menu commands and the prompt's caption.
const std::set<std::string> kFixedTexts = {
    "信封文字", "信封格式", "以下单位均为：毫米", "打印", "退出", "自动设置边距", "打印(&P)", "退出(&X)", "提示信息",
};

// Chinese characters and punctuation in UTF-8: U+3000..U+9FFF, U+FF00..U+FFEF.
bool HoldsChinese(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
    if ((lead >= 0xE3 && lead <= 0xE9) || (lead == 0xEF && next >= 0xBC && next <= 0xBF)) return true;
  }
  return false;
}

TEST(MessageCatalog, TheWindowTypesNoOtherTextThanItsFixedOnes) {
  // A string literal, not inside a comment.
  static const std::regex kLiteral(R"re(//[^\n]*|"((?:[^"\\\n]|\\.)*)")re");
  const fs::path app = fs::path(QUILLORA_SOURCE_DIR) / "src/app";
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(app)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    ++files;
    const std::string text = ReadFile(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), kLiteral), end; m != end; ++m) {
      if (!(*m)[1].matched) continue;
      const std::string literal = (*m)[1].str();
      if (!HoldsChinese(literal) || kFixedTexts.contains(literal)) continue;
      ADD_FAILURE() << entry.path().filename() << ": \"" << literal
                    << "\" is typed into the window; give it an English source in WindowText and its translation "
                       "in the catalog";
    }
  }
  EXPECT_GT(files, 10u);
}

}  // namespace
}  // namespace quillora
