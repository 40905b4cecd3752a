#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/envelope/test_page.h"
#include "platform/media/sheet_size.h"

namespace quillora {

// How near a printer's size must be to count as the sheet's, in hundredths
// of a millimetre: envelope sizes are given to the millimetre, and a
// driver's table rounds them to its own units.
inline constexpr int kSameSizeTolerance = 50;

// Why a medium was chosen for a sheet.
enum class MediaFit {
  kSameSize,    // a size of the printer's own equals the sheet
  kCustomSize,  // a custom size inside the printer's range
  kHoldsSheet,  // the smallest size of the printer's own that holds the sheet
  kAsIs,        // a raw queue, which knows nothing of media
};

// How a sheet is printed on a destination.
struct SheetMedia {
  // The media name to send; empty for a custom size.
  std::string name{};
  // The medium, portrait: the sheet itself, or the larger size that holds
  // it, on which the sheet's page is drawn from the top-left corner.
  SheetSize size{};
  SheetMargins margins{};
  MediaFit fit = MediaFit::kAsIs;
  // The feed and the medium's type to send; empty leaves the queue's default.
  std::string source{};
  std::string type{};
  // The description's own option that type is a choice of where it names
  // its types by a maker's option ("BRMediaType"), which CUPS does not map
  // media-type to; empty for media-type.
  std::string typeOption{};
  // The size, the feed and the type as the printer's description names
  // them (the feed and type the queue's defaults where none is sent);
  // empty where it has no name of its own.
  std::string shownName{}, shownSource{}, shownType{};
  // Why no envelope feed or no envelope type goes with the job; empty
  // when one does, or the user chose.
  std::string noEnvelopeFeed{}, noEnvelopeType{};
  // The printer centres a medium narrower than its feed.
  bool centred = false;
  // What the printer says of the feed that goes with the job, where it does.
  std::optional<FeedReport> feed{};
};

// A size the printer has by name.
struct NamedSize {
  std::string name;
  SheetSize size;
  SheetMargins margins;
  bool envelope = false;
};

// The custom sizes a printer takes, with their margins.
struct CustomSizes {
  SheetSize min, max;
  SheetMargins margins;
  bool Holds(const SheetSize& s) const {
    return s.width >= min.width && s.width <= max.width && s.length >= min.length && s.length <= max.length;
  }
};

// The medium for sheet, in this order: a named size equal to it within half
// a millimetre; a custom size, unless its margins would cut into printed
// where a named size that holds the sheet would not; the smallest named
// size that holds it (an envelope size before a paper size of the same
// area). None when nothing holds it. Source and type are left empty.
std::optional<SheetMedia> ChooseMedium(const SheetSize& sheet, std::span<const NamedSize> named,
                                       const std::optional<CustomSizes>& custom,
                                       const std::optional<PrintedBox>& printed = std::nullopt);

// A medium's margins as they fall on the sheet drawn on it, from the
// sheet's own edges; less than the medium's, or below nought, on the sides
// where the medium reaches past the sheet. The page is drawn from its
// top-left corner at the medium's: a landscape page is turned a quarter
// counter-clockwise onto the medium, so there the sheet keeps the medium's
// bottom-left corner as it is fed, and a longer medium's extra length lies
// above it. The margin checks and the media choice both place it so.
SheetMargins MarginsOnSheet(const SheetSize& medium, const SheetMargins& margins, const SheetSize& sheet,
                            bool landscape);

// Whether a medium's margins cut into what prints on the sheet, drawn on
// that medium as MarginsOnSheet places it.
bool MarginsCut(const SheetSize& medium, const SheetMargins& margins, const SheetSize& sheet,
                const PrintedBox& printed);

// How well a feed suits envelopes, judged by its keyword and its name as the
// description words it: 0 an envelope feeder, 1 a by-pass or multi-purpose
// tray, 2 a manual feed, 3 one that feeds only the job's first sheet by
// hand; none for any other.
std::optional<int> EnvelopeFeedRank(std::string_view keyword, std::string_view shownName);

// Whether a media type (keyword or name) is an envelope's.
bool EnvelopeType(std::string_view keyword, std::string_view shownName);

// "120 x 220 mm".
std::string DescribeSize(const SheetSize& size);

// "C5 (162 x 229 mm), the smallest size of the printer's that holds the
// sheet of 120 x 220 mm": which medium a job goes on and why.
std::string DescribeMedium(const SheetMedia& media, const SheetSize& sheet);

}  // namespace quillora
