#include "platform/media/media_choice.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/base/message.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

long long Area(const SheetSize& s) { return static_cast<long long>(s.width) * s.length; }

// The words of a keyword or a name, in lower case: "Multi Purpose Feeder",
// "multi-purpose-tray" and "MP_Tray" all read alike.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words(1);
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      // "MPTray", "ManualFeed": a capital after a small letter starts a word.
      if (std::isupper(u) && !words.back().empty() && std::islower(static_cast<unsigned char>(words.back().back()))) {
        words.emplace_back();
      }
      words.back() += static_cast<char>(std::tolower(u));
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

std::optional<int> FeedRank(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  std::string joined;
  for (const std::string& word : words) joined += word;
  std::optional<int> rank;
  const auto better = [&](int r) {
    if (!rank || r < *rank) rank = r;
  };
  if (joined.find("envelope") != std::string::npos || joined.find("env") == 0) better(0);
  if (joined.find("bypass") != std::string::npos || joined.find("multipurpose") != std::string::npos ||
      joined.find("mptray") != std::string::npos) {
    better(1);
  }
  for (const std::string& word : words) {
    // A multi-purpose tray by its short names: "MP Tray", "MPF", "MF1".
    if (word == "mp" || word == "mpf" || word == "mf1" || word == "mpt") better(1);
    if (word == "manual" || word == "mf") better(2);
  }
  return rank;
}

}  // namespace

std::optional<SheetMedia> ChooseMedium(const SheetSize& sheet, std::span<const NamedSize> named,
                                       const std::optional<CustomSizes>& custom) {
  for (const NamedSize& size : named) {
    if (std::abs(size.size.width - sheet.width) <= kSameSizeTolerance &&
        std::abs(size.size.length - sheet.length) <= kSameSizeTolerance) {
      return SheetMedia{.name = size.name, .size = size.size, .margins = size.margins, .fit = MediaFit::kSameSize};
    }
  }
  if (custom && custom->Holds(sheet))
    return SheetMedia{.size = sheet, .margins = custom->margins, .fit = MediaFit::kCustomSize};
  const NamedSize* best = nullptr;
  for (const NamedSize& size : named) {
    if (size.size.width < sheet.width || size.size.length < sheet.length) continue;
    if (!best || Area(size.size) < Area(best->size) ||
        (Area(size.size) == Area(best->size) && size.envelope && !best->envelope)) {
      best = &size;
    }
  }
  if (!best) return std::nullopt;
  return SheetMedia{.name = best->name, .size = best->size, .margins = best->margins, .fit = MediaFit::kHoldsSheet};
}

std::optional<int> EnvelopeFeedRank(std::string_view keyword, std::string_view shownName) {
  const std::optional<int> byKeyword = FeedRank(keyword), byName = FeedRank(shownName);
  if (byKeyword && byName) return std::min(*byKeyword, *byName);
  return byKeyword ? byKeyword : byName;
}

bool EnvelopeType(std::string_view keyword, std::string_view shownName) {
  for (const std::string_view text : {keyword, shownName}) {
    for (const std::string& word : Words(text)) {
      if (word.starts_with("envelope")) return true;
    }
  }
  return false;
}

std::string DescribeSize(const SheetSize& s) {
  return FormatMillimetres(s.width / 100.0) + " x " + FormatMillimetres(s.length / 100.0) + " mm";
}

std::string DescribeMedium(const SheetMedia& media, const SheetSize& sheet) {
  const std::string size = media.name + " (" + DescribeSize(media.size) + ")";
  switch (media.fit) {
    case MediaFit::kSameSize: return Message("%1, the printer's own size for the sheet", {size});
    case MediaFit::kCustomSize: return Message("a custom size of %1", {DescribeSize(sheet)});
    case MediaFit::kHoldsSheet:
      if (media.centred) {
        return Message(
            "%1, the smallest size of the printer's that holds the sheet of %2; the envelope is printed at its "
            "top-left corner, and the printer centres it on that size",
            {size, DescribeSize(sheet)});
      }
      return Message(
          "%1, the smallest size of the printer's that holds the sheet of %2; the envelope is printed at its "
          "top-left corner",
          {size, DescribeSize(sheet)});
    case MediaFit::kAsIs: break;
  }
  return Message("the sheet of %1 as it is, on a queue that knows no sizes", {DescribeSize(sheet)});
}

}  // namespace quillora
