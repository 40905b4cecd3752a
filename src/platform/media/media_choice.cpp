#include "platform/media/media_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "core/base/message.h"
#include "core/text/number_format.h"
#include "core/units/length.h"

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

// How a feed's keyword or name reads when it is one that envelopes go in
// through: a whole word ("mp" in "MP Tray", "man" in "tray-1-man"); its
// words run together, as all of them ("mf1" for "mf-1"), their start
// ("env" for "EnvFeeder") or any part ("bypass" in "By-pass Tray"); or, for
// texts without words such as Chinese ones, a part of the text.
enum class Match { kWord, kAll, kStart, kJoined, kPart };
struct FeedWords {
  std::string_view text;
  Match match;
  int rank;  // 0 an envelope feeder, 1 a by-pass or multi-purpose tray, 2 a manual feed
};
constexpr FeedWords kEnvelopeFeeds[] = {
    {"envelope", Match::kJoined, 0},  {"env", Match::kStart, 0},     {"env", Match::kWord, 0},
    {"信封", Match::kPart, 0},        {"bypass", Match::kJoined, 1}, {"multipurpose", Match::kJoined, 1},
    {"multitray", Match::kJoined, 1}, {"mptray", Match::kJoined, 1}, {"mp", Match::kWord, 1},
    {"mpf", Match::kWord, 1},         {"mpt", Match::kWord, 1},      {"mf1", Match::kAll, 1},
    {"多功能", Match::kPart, 1},      {"多用途", Match::kPart, 1},   {"旁路", Match::kPart, 1},
    {"手送", Match::kPart, 1},        {"manual", Match::kWord, 2},   {"man", Match::kWord, 2},
    {"mf", Match::kWord, 2},          {"手动", Match::kPart, 2},     {"手工", Match::kPart, 2},
};

std::optional<int> FeedRank(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  std::string joined;
  for (const std::string& word : words) joined += word;
  std::optional<int> rank;
  for (const FeedWords& feed : kEnvelopeFeeds) {
    bool found = false;
    switch (feed.match) {
      case Match::kWord: found = std::find(words.begin(), words.end(), feed.text) != words.end(); break;
      case Match::kAll: found = joined == feed.text; break;
      case Match::kStart: found = joined.starts_with(feed.text); break;
      case Match::kJoined: found = joined.find(feed.text) != std::string::npos; break;
      case Match::kPart: found = text.find(feed.text) != std::string_view::npos; break;
    }
    if (found && (!rank || feed.rank < *rank)) rank = feed.rank;
  }
  return rank;
}

// A feed that takes only the job's first sheet by hand ("Manual Feed 1st
// Page"): the job's other envelopes would come from the main tray.
bool FirstPageOnly(std::string_view text) {
  const std::vector<std::string> words = Words(text);
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& word) { return word == "1st" || word == "first"; });
}
constexpr int kFirstPageOnlyRank = 3;

}  // namespace

SheetMargins MarginsOnSheet(const SheetSize& medium, const SheetMargins& margins, const SheetSize& sheet,
                            bool landscape) {
  SheetMargins onSheet = margins;
  onSheet.right -= medium.width - sheet.width;
  (landscape ? onSheet.top : onSheet.bottom) -= medium.length - sheet.length;
  return onSheet;
}

bool MarginsCut(const SheetSize& medium, const SheetMargins& margins, const SheetSize& sheet,
                const PrintedBox& printed) {
  const SheetMargins m = MarginsOnSheet(medium, margins, sheet, printed.landscape);
  return printed.left < m.left || printed.top < m.top || printed.right > sheet.width - m.right ||
         printed.bottom > sheet.length - m.bottom;
}

std::optional<SheetMedia> ChooseMedium(const SheetSize& sheet, std::span<const NamedSize> named,
                                       const std::optional<CustomSizes>& custom,
                                       const std::optional<PrintedBox>& printed) {
  for (const NamedSize& size : named) {
    if (std::abs(size.size.width - sheet.width) <= kSameSizeTolerance &&
        std::abs(size.size.length - sheet.length) <= kSameSizeTolerance) {
      return SheetMedia{.name = size.name, .size = size.size, .margins = size.margins, .fit = MediaFit::kSameSize};
    }
  }
  // The smallest named size that holds the sheet, of those that keep what
  // prints clear of their margins where keepClear.
  const auto smallestHolding = [&](bool keepClear) -> const NamedSize* {
    const NamedSize* best = nullptr;
    for (const NamedSize& size : named) {
      // Within half a millimetre: a driver's table rounds 120 mm to 119.94.
      if (size.size.width < sheet.width - kSameSizeTolerance || size.size.length < sheet.length - kSameSizeTolerance)
        continue;
      if (keepClear && MarginsCut(size.size, size.margins, sheet, *printed)) continue;
      if (!best || Area(size.size) < Area(best->size) ||
          (Area(size.size) == Area(best->size) && size.envelope && !best->envelope)) {
        best = &size;
      }
    }
    return best;
  };
  const auto onNamed = [](const NamedSize& size) {
    return SheetMedia{.name = size.name, .size = size.size, .margins = size.margins, .fit = MediaFit::kHoldsSheet};
  };
  if (custom && custom->Holds(sheet)) {
    // A custom size with wide margins (an inkjet's 14.5 mm at the bottom)
    // would lose texts that a named size with narrow ones prints.
    if (printed && MarginsCut(sheet, custom->margins, sheet, *printed)) {
      if (const NamedSize* clear = smallestHolding(true)) return onNamed(*clear);
    }
    return SheetMedia{.size = sheet, .margins = custom->margins, .fit = MediaFit::kCustomSize};
  }
  const NamedSize* best = smallestHolding(false);
  if (!best) return std::nullopt;
  return onNamed(*best);
}

std::optional<int> EnvelopeFeedRank(std::string_view keyword, std::string_view shownName) {
  const std::optional<int> byKeyword = FeedRank(keyword), byName = FeedRank(shownName);
  if ((byKeyword || byName) && (FirstPageOnly(keyword) || FirstPageOnly(shownName))) return kFirstPageOnlyRank;
  if (byKeyword && byName) return std::min(*byKeyword, *byName);
  return byKeyword ? byKeyword : byName;
}

bool EnvelopeType(std::string_view keyword, std::string_view shownName) {
  for (const std::string_view text : {keyword, shownName}) {
    if (text.find("信封") != std::string_view::npos) return true;
    for (const std::string& word : Words(text)) {
      if (word.starts_with("envelope") || word == "env") return true;
    }
  }
  return false;
}

std::string DescribeSize(const SheetSize& s) {
  return FormatMillimetres(Length::Hundredths(s.width).millimetres()) + " x " +
         FormatMillimetres(Length::Hundredths(s.length).millimetres()) + " mm";
}

std::string DescribeMedium(const SheetMedia& media, const SheetSize& sheet) {
  // By the printer's name for it where it has one, with the keyword sent.
  const std::string size = media.shownName.empty()
                               ? media.name + " (" + DescribeSize(media.size) + ")"
                               : media.shownName + " (" + media.name + ", " + DescribeSize(media.size) + ")";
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
