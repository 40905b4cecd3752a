#include "platform/output/sheet_media.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "core/base/exception.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

// Envelope sizes are given to the millimetre; a driver's table rounds them
// to its own units.
constexpr int kSameSize = 50;

struct SizeRange {
  SheetSize min, max;
  bool Holds(const SheetSize& s) const {
    return s.width >= min.width && s.width <= max.width && s.length >= min.length && s.length <= max.length;
  }
};

std::string Describe(const SheetSize& s) {
  return FormatMillimetres(s.width / 100.0) + " x " + FormatMillimetres(s.length / 100.0) + " mm";
}

// The range from media-size-supported, or from the custom_min_/custom_max_
// names of media-supported: the scheduler lists its queues' range only there.
std::optional<SizeRange> CustomRange(cups_dest_t* dest, cups_dinfo_t* info) {
  if (ipp_attribute_t* sizes = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-size")) {
    for (int i = 0; i < ippGetCount(sizes); ++i) {
      ipp_t* size = ippGetCollection(sizes, i);
      ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_RANGE);
      ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_RANGE);
      if (!x || !y) continue;
      int xMax = 0, yMax = 0;
      const int xMin = ippGetRange(x, 0, &xMax);
      const int yMin = ippGetRange(y, 0, &yMax);
      return SizeRange{{xMin, yMin}, {xMax, yMax}};
    }
  }
  std::optional<SheetSize> min, max;
  if (ipp_attribute_t* media = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media")) {
    for (int i = 0; i < ippGetCount(media); ++i) {
      const char* name = ippGetString(media, i, nullptr);
      const pwg_media_t* pwg = name ? pwgMediaForPWG(name) : nullptr;
      if (!pwg) continue;
      const std::string_view n = name;
      if (n.starts_with("custom_min_")) min = SheetSize{pwg->width, pwg->length};
      if (n.starts_with("custom_max_")) max = SheetSize{pwg->width, pwg->length};
    }
  }
  if (min && max) return SizeRange{*min, *max};
  return std::nullopt;
}

// The widest margin the destination lists for each edge: a custom size may
// have any of them, and the scheduler does not say which.
SheetMargins WidestMargins(cups_dest_t* dest, cups_dinfo_t* info) {
  const auto widest = [&](const char* option) {
    int most = 0;
    if (ipp_attribute_t* values = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option)) {
      for (int i = 0; i < ippGetCount(values); ++i) most = std::max(most, ippGetInteger(values, i));
    }
    return most;
  };
  return {widest("media-left-margin"), widest("media-top-margin"), widest("media-right-margin"),
          widest("media-bottom-margin")};
}

}  // namespace

SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet) {
  std::string named;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    if (std::abs(size.width - sheet.width) <= kSameSize && std::abs(size.length - sheet.length) <= kSameSize) {
      // The size's own name: a media key may carry its feed and type as well.
      const pwg_media_t* pwg = pwgMediaForSize(size.width, size.length);
      const bool keyed =
          pwg && std::string_view(size.media).starts_with(pwg->pwg) && std::string_view(size.media) != pwg->pwg;
      return {keyed ? pwg->pwg : size.media, {size.left, size.top, size.right, size.bottom}};
    }
    named += (named.empty() ? "" : ", ") + std::string(size.media) + " (" + Describe({size.width, size.length}) + ")";
  }

  // An IPP printer that gives its range with margins answers here.
  cups_size_t custom;
  if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, sheet.width, sheet.length, CUPS_MEDIA_FLAGS_EXACT,
                             &custom)) {
    return {{}, {custom.left, custom.top, custom.right, custom.bottom}};
  }
  const std::optional<SizeRange> range = CustomRange(dest, info);
  if (range && range->Holds(sheet)) return {{}, WidestMargins(dest, info)};
  // A raw queue hands the document on as it is and knows nothing of media.
  if (count == 0 && !range && !cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media")) return {};

  std::string supported = named.empty() ? "no sizes of its own" : "the sizes " + named;
  supported +=
      range ? " and custom sizes from " + Describe(range->min) + " to " + Describe(range->max) : " and no custom sizes";
  throw Exception("The printer \"" + std::string(dest->name) + "\" cannot take a sheet of " + Describe(sheet) +
                  " for this envelope; it supports " + supported);
}

}  // namespace quillora
