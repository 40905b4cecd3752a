/*
 * Reads PDF text and geometry through poppler's command-line tools, run by RunCommand. ReadPdfText
 * parses the XHTML of pdftotext -bbox with one regular expression, starting a page at each page
 * tag and adding each word tag to the latest page. The other two calls return pdftotext -raw
 * output as it stands, or the numbers of the first MediaBox line from pdfinfo.
 */
#include "support/pdf_text.h"

#include <charconv>
#include <regex>
#include <stdexcept>

#include "support/run_command.h"

namespace quillora::test {
namespace {

// Only the five XML named entities are replaced, and any other & is copied as it stands. Output is
// not rescanned, so "&amp;lt;" becomes "&lt;" rather than "<".
std::string DecodeEntities(const std::string& text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, character] : entities) {
        if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          out += character;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// Independent of the locale, which the application object sets.
double Number(const std::ssub_match& match) {
  double value = 0;
  // On a parse failure from_chars leaves value untouched, so the result is 0.
  std::from_chars(&*match.first, &*match.first + match.length(), value);
  return value;
}

}  // namespace

std::vector<PdfPage> ReadPdfText(const std::filesystem::path& pdf) {
  const CommandResult result = RunCommand({"pdftotext", "-bbox", pdf.string(), "-"});
  if (result.exitCode != 0) {
    throw std::runtime_error("pdftotext failed on " + pdf.string() + " (" + std::to_string(result.exitCode) + ")");
  }
  static const std::regex tag(
      R"re(<page width="([-0-9.]+)" height="([-0-9.]+)">|<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfPage> pages;
  for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), tag); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    // Words seen before any page tag are dropped, since they have no page to join.
    if (m[1].matched) {
      pages.push_back({Number(m[1]), Number(m[2]), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back({Number(m[3]), Number(m[4]), Number(m[5]), Number(m[6]), DecodeEntities(m[7])});
    }
  }
  return pages;
}

std::string ReadPdfTextInDrawingOrder(const std::filesystem::path& pdf) {
  const CommandResult result = RunCommand({"pdftotext", "-raw", "-enc", "UTF-8", pdf.string(), "-"});
  if (result.exitCode != 0) {
    throw std::runtime_error("pdftotext failed on " + pdf.string() + " (" + std::to_string(result.exitCode) + ")");
  }
  return result.output;
}

std::vector<double> PdfMediaBox(const std::filesystem::path& pdf) {
  const CommandResult result = RunCommand({"pdfinfo", "-box", pdf.string()});
  // regex_search stops at the first match, which is the first page's line.
  static const std::regex line(R"re(MediaBox:\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+))re");
  std::smatch m;
  if (result.exitCode != 0 || !std::regex_search(result.output, m, line)) {
    throw std::runtime_error("pdfinfo gives no media box for " + pdf.string());
  }
  return {Number(m[1]), Number(m[2]), Number(m[3]), Number(m[4])};
}

}  // namespace quillora::test
