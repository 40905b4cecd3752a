#include "platform/media/sheet_media.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "platform/media/driver_description.h"
#include "platform/scheduler/cups_handles.h"

namespace quillora {
namespace {

// The range from media-size-supported, or from the custom_min_/custom_max_
// names of media-supported: the scheduler lists its queues' range only there.
std::optional<std::pair<SheetSize, SheetSize>> CustomRange(cups_dest_t* dest, cups_dinfo_t* info) {
  if (ipp_attribute_t* sizes = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media-size")) {
    for (int i = 0; i < ippGetCount(sizes); ++i) {
      ipp_t* size = ippGetCollection(sizes, i);
      ipp_attribute_t* x = ippFindAttribute(size, "x-dimension", IPP_TAG_RANGE);
      ipp_attribute_t* y = ippFindAttribute(size, "y-dimension", IPP_TAG_RANGE);
      if (!x || !y) continue;
      int xMax = 0, yMax = 0;
      const int xMin = ippGetRange(x, 0, &xMax);
      const int yMin = ippGetRange(y, 0, &yMax);
      return std::pair{SheetSize{xMin, yMin}, SheetSize{xMax, yMax}};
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
  if (min && max) return std::pair{*min, *max};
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

// The destination's sizes, each by its own name once: a media key may carry
// its feed and type as well, and a borderless twin follows its size.
std::vector<NamedSize> NamedSizes(cups_dest_t* dest, cups_dinfo_t* info) {
  std::vector<NamedSize> sizes;
  const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t size;
    if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
    const pwg_media_t* pwg = pwgMediaForSize(size.width, size.length);
    const std::string_view media = size.media;
    const bool keyed = pwg && media.starts_with(pwg->pwg) && media != pwg->pwg;
    std::string name = keyed ? pwg->pwg : size.media;
    if (std::any_of(sizes.begin(), sizes.end(), [&](const NamedSize& known) { return known.name == name; })) continue;
    // The size's description name tells an envelope: EnvC5, EnvDL, Env10.
    const pwg_media_t* known = pwgMediaForPWG(name.c_str());
    const bool envelope = (known && known->ppd && std::string_view(known->ppd).starts_with("Env")) ||
                          name.find("env") != std::string::npos;
    sizes.push_back(
        {std::move(name), {size.width, size.length}, {size.left, size.top, size.right, size.bottom}, envelope});
  }
  return sizes;
}

// Whether the destination's constraints, as libcups knows them, allow
// option=value beside chosen.
bool Allowed(cups_dest_t* dest, cups_dinfo_t* info, const CupsOptions& chosen, const char* option,
             const std::string& value) {
  int count = 0;
  cups_option_t* conflicts = nullptr;
  const int found = cupsCopyDestConflicts(CUPS_HTTP_DEFAULT, dest, info, chosen.count(), chosen.options(), option,
                                          value.c_str(), &count, &conflicts, nullptr, nullptr);
  cupsFreeOptions(count, conflicts);
  return found == 0;
}

struct Named {
  std::string keyword, shown;
};

// The best of the destination's values for option that suit an envelope
// (rank: lower is better; none for a value that does not) and that allowed
// lets through; empty for none.
template <typename Rank, typename Allow>
Named Choose(cups_dest_t* dest, cups_dinfo_t* info, const char* option, Rank rank, Allow allowed) {
  ipp_attribute_t* values = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option);
  Named best;
  int bestRank = 0;
  for (int i = 0; values && i < ippGetCount(values); ++i) {
    const char* value = ippGetString(values, i, nullptr);
    if (!value || !*value) continue;
    const char* localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, option, value);
    const std::string shown = localized && std::string_view(localized) != value ? localized : "";
    const std::optional<int> r = rank(value, shown);
    if (!r || (!best.keyword.empty() && *r >= bestRank) || !allowed(MediaChoiceName{value, shown})) continue;
    best = {value, shown};
    bestRank = *r;
  }
  return best;
}

// The name a user's value is shown by.
Named Requested(cups_dest_t* dest, cups_dinfo_t* info, const char* option, const std::string& value) {
  const char* localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, option, value.c_str());
  return {value, localized && value != localized ? localized : ""};
}

}  // namespace

SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet,
                            const MediaRequest& request) {
  const std::vector<NamedSize> named = NamedSizes(dest, info);
  std::optional<CustomSizes> custom;
  // An IPP printer that gives its range with margins answers here.
  cups_size_t exact;
  const auto range = CustomRange(dest, info);
  if (cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, sheet.width, sheet.length, CUPS_MEDIA_FLAGS_EXACT,
                             &exact)) {
    custom = CustomSizes{sheet, sheet, {exact.left, exact.top, exact.right, exact.bottom}};
  } else if (range) {
    custom = CustomSizes{range->first, range->second, WidestMargins(dest, info)};
  }
  std::optional<SheetMedia> chosen = ChooseMedium(sheet, named, custom);
  if (!chosen) {
    // A raw queue hands the document on as it is and knows nothing of media.
    if (named.empty() && !range && !cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media")) {
      return {.size = sheet, .fit = MediaFit::kAsIs};
    }
    std::string sizes;
    for (const NamedSize& size : named) {
      sizes += (sizes.empty() ? "" : ", ") + size.name + " (" + DescribeSize(size.size) + ")";
    }
    const std::string own = sizes.empty() ? Message("no sizes of its own") : Message("the sizes %1", {sizes});
    const std::string supported = range ? Message("%1 and custom sizes from %2 to %3",
                                                  {own, DescribeSize(range->first), DescribeSize(range->second)})
                                        : Message("%1 and no custom sizes", {own});
    throw Exception(Message("The printer \"%1\" cannot take a sheet of %2 for this envelope; it supports %3",
                            {dest->name, DescribeSize(sheet), supported}));
  }

  CupsOptions options;
  if (!chosen->name.empty()) options.Add("media", chosen->name.c_str());
  const DriverDescription description(dest->name);
  const Named source =
      !request.source.empty()
          ? Requested(dest, info, "media-source", request.source)
          : Choose(dest, info, "media-source", EnvelopeFeedRank, [&](const MediaChoiceName& candidate) {
              return Allowed(dest, info, options, "media-source", std::string(candidate.keyword)) &&
                     description.Allows(chosen->size, candidate);
            });
  if (!source.keyword.empty()) options.Add("media-source", source.keyword.c_str());
  const Named type = !request.type.empty()
                         ? Requested(dest, info, "media-type", request.type)
                         : Choose(
                               dest, info, "media-type",
                               [](std::string_view keyword, std::string_view shown) {
                                 return EnvelopeType(keyword, shown) ? std::optional<int>(0) : std::nullopt;
                               },
                               [&](const MediaChoiceName& candidate) {
                                 return Allowed(dest, info, options, "media-type", std::string(candidate.keyword)) &&
                                        description.Allows(chosen->size, {source.keyword, source.shown}, candidate);
                               });
  chosen->centred = description.CentresNarrowMedia();
  chosen->source = source.keyword;
  chosen->type = type.keyword;
  return *std::move(chosen);
}

}  // namespace quillora
