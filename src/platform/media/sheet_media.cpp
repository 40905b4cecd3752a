#include "platform/media/sheet_media.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/text/excerpt.h"
#include "platform/media/driver_description.h"
#include "platform/media/feed_reports.h"
#include "platform/scheduler/cups_handles.h"
#include "platform/scheduler/scheduler_link.h"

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

using Named = MediaValue;

// The destination's values for option, each with the name it shows.
std::vector<Named> Values(cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  std::vector<Named> values;
  ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option);
  for (int i = 0; supported && i < ippGetCount(supported); ++i) {
    const char* value = ippGetString(supported, i, nullptr);
    if (!value || !*value) continue;
    // The scheduler gives several of a description's choices one keyword
    // (brlaser's three envelope types are all "envelope"): the first stands.
    if (std::any_of(values.begin(), values.end(), [&](const Named& known) { return known.keyword == value; })) continue;
    const char* localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, option, value);
    values.push_back({value, localized && std::string_view(localized) != value ? localized : ""});
  }
  return values;
}

// The name a value is shown by.
Named Shown(cups_dest_t* dest, cups_dinfo_t* info, const char* option, const std::string& value) {
  if (value.empty()) return {};
  const char* localized = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, option, value.c_str());
  return {value, localized && value != localized ? localized : ""};
}

// The queue's default for option ("media-source-default"), named.
Named Default(cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  ipp_attribute_t* value = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, option);
  const char* keyword = value ? ippGetString(value, 0, nullptr) : nullptr;
  return keyword ? Shown(dest, info, option, keyword) : Named{};
}

std::string Listed(const std::vector<Named>& values) {
  std::string text;
  for (const Named& value : values) {
    text += (text.empty() ? "" : ", ") + value.keyword;
    if (!value.shown.empty()) text += " (" + value.shown + ")";
  }
  return text;
}

// The feed and the type a job goes with; empty ones are the queue's defaults.
struct Pick {
  const Named* source = nullptr;
  const Named* type = nullptr;
  int sourceRank = 0;
};

}  // namespace

SheetMedia ChooseSheetMedia(cups_dest_t* dest, cups_dinfo_t* info, const SheetSize& sheet, const MediaRequest& request,
                            const std::optional<PrintedBox>& printed, const SchedulerWait& wait) {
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
  const DriverDescription description(dest->name, wait, request.stop);
  // The description's own margins for custom sizes, not the widest of its
  // sizes: the choice weighs the margins the job will have.
  if (const auto margins = description.CustomMargins(); margins && custom) custom->margins = *margins;
  std::optional<SheetMedia> chosen = ChooseMedium(sheet, named, custom, printed);
  if (!chosen) {
    // A raw queue hands the document on as it is and knows nothing of media.
    if (named.empty() && !range && !cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media")) {
      return {.size = sheet, .fit = MediaFit::kAsIs, .source = request.source, .type = request.type};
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

  // The job's own settings, which the constraints are resolved with.
  const auto jobOptions = [&](CupsOptions& options) {
    if (!chosen->name.empty()) options.Add("media", chosen->name.c_str());
    options.Add("sides", "one-sided");
  };
  const auto allowed = [&](const Named* source, const Named* type) {
    CupsOptions options, withSource;
    jobOptions(options);
    jobOptions(withSource);
    if (source) withSource.Add("media-source", source->keyword.c_str());
    const bool scheduler = (!source || Allowed(dest, info, options, "media-source", source->keyword)) &&
                           (!type || Allowed(dest, info, withSource, "media-type", type->keyword));
    const MediaChoiceName none{};
    return scheduler &&
           description.Allows(chosen->size, source ? MediaChoiceName{source->keyword, source->shown} : none,
                              type ? MediaChoiceName{type->keyword, type->shown} : none);
  };

  // Named as the description names them where the scheduler does not.
  const auto described = [&](Named value, const char* option) {
    if (value.shown.empty()) {
      value.shown = value.keyword.empty() ? description.ShownDefault(option) : description.Shown(option, value.keyword);
    }
    return value;
  };
  const auto describedAll = [&](std::vector<Named> values, const char* option) {
    for (Named& value : values) value = described(std::move(value), option);
    return values;
  };
  // The user's feed and type stand as they are; the others are chosen
  // together, since a description may allow a feed only with a type.
  const std::vector<Named> sources = describedAll(Values(dest, info, "media-source"), "InputSlot");
  const std::vector<Named> types = describedAll(Values(dest, info, "media-type"), "MediaType");
  // A larger size that the description allows with none of its feeds, on
  // the default type or an envelope type (an inkjet's photo size, forbidden
  // on its default plain paper), gives way to the next that holds the sheet:
  // photo paper's settings are not for envelopes.
  const auto anyAllowed = [&] {
    std::vector<const Named*> kinds = {nullptr};
    for (const Named& type : types) {
      if (EnvelopeType(type.keyword, type.shown)) kinds.push_back(&type);
    }
    return std::any_of(kinds.begin(), kinds.end(), [&](const Named* type) {
      return allowed(nullptr, type) ||
             std::any_of(sources.begin(), sources.end(), [&](const Named& source) { return allowed(&source, type); });
    });
  };
  std::vector<NamedSize> others = named;
  while (chosen->fit == MediaFit::kHoldsSheet && request.source.empty() && request.type.empty() && !anyAllowed()) {
    std::erase_if(others, [&](const NamedSize& size) { return size.name == chosen->name; });
    auto next = ChooseMedium(sheet, others, custom, printed);
    if (!next) break;
    *chosen = *std::move(next);
  }
  const Named requestedSource = described(Shown(dest, info, "media-source", request.source), "InputSlot");
  const Named requestedType = described(Shown(dest, info, "media-type", request.type), "MediaType");
  std::vector<std::pair<const Named*, int>> feeds;  // with their rank
  const bool userSource = !request.source.empty(), userType = !request.type.empty();
  if (userSource) {
    feeds.emplace_back(&requestedSource, 0);
  } else {
    for (const Named& source : sources) {
      // Of two alike, the one that its keyword says is such a feed: Sharp's
      // "bypass" before its "manual-feed" named "Bypass Manual".
      const auto rank = EnvelopeFeedRank(source.keyword, source.shown);
      if (rank) feeds.emplace_back(&source, 2 * *rank + (EnvelopeFeedRank(source.keyword, {}) == rank ? 0 : 1));
    }
  }
  std::vector<const Named*> kinds;
  if (userType) {
    kinds.push_back(&requestedType);
  } else {
    for (const Named& type : types) {
      if (EnvelopeType(type.keyword, type.shown)) kinds.push_back(&type);
    }
  }
  if (!userSource) feeds.emplace_back(nullptr, 0);
  if (!userType) kinds.push_back(nullptr);
  const auto better = [](const Pick& a, const Pick& b) {
    const int missingA = !a.source + !a.type, missingB = !b.source + !b.type;
    if (missingA != missingB) return missingA < missingB;
    if (!a.source != !b.source) return a.source != nullptr;
    return a.sourceRank < b.sourceRank;
  };
  std::optional<Pick> best;
  for (const auto& [source, rank] : feeds) {
    for (const Named* type : kinds) {
      const Pick pick{source, type, rank};
      if (best && !better(pick, *best)) continue;
      // What the user named and the queue's defaults need no leave here.
      const bool nothingChosen = (userSource || !source) && (userType || !type);
      if (nothingChosen || allowed(source, type)) best = pick;
    }
  }
  const bool envelopeFeed = best->source && !userSource;

  // No envelope feed, and the queue's default one forbidden with the
  // size: another of its feeds that the description allows.
  if (!best->source && !allowed(nullptr, best->type)) {
    const auto other =
        std::find_if(sources.begin(), sources.end(), [&](const Named& source) { return allowed(&source, best->type); });
    if (other == sources.end()) {
      throw Exception(
          Message("The printer \"%1\" takes %2 from none of its feeds: %3",
                  {dest->name, chosen->name.empty() ? DescribeSize(chosen->size) : chosen->name, Listed(sources)}));
    }
    best->source = &*other;
  }

  if (!chosen->name.empty()) {
    cups_size_t size;
    if (cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info, chosen->name.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      const char* shown = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
      if (shown && chosen->name != shown) chosen->shownName = shown;
    }
    if (chosen->shownName.empty()) chosen->shownName = description.ShownSize(chosen->size);
  }
  chosen->centred = description.CentresNarrowMedia();
  chosen->feed = FeedReportFor(FeedReportsOf(SchedulerLink(wait, request.stop), dest, info),
                               best->source ? best->source->keyword : Default(dest, info, "media-source").keyword);
  chosen->source = best->source ? best->source->keyword : "";
  chosen->type = best->type ? best->type->keyword : "";
  const Named shownSource = best->source ? *best->source : described(Default(dest, info, "media-source"), "InputSlot");
  const Named shownType = best->type ? *best->type : described(Default(dest, info, "media-type"), "MediaType");
  chosen->shownSource = shownSource.shown.empty() ? shownSource.keyword : shownSource.shown;
  chosen->shownType = shownType.shown.empty() ? shownType.keyword : shownType.shown;
  // A description that names its types by an option of its own gets its
  // envelope choice there, where the size and the feed allow it.
  const auto own = best->type || userType ? std::nullopt : description.OwnEnvelopeType();
  const bool ownType =
      own && description.AllowsOwnType(
                 chosen->size,
                 best->source ? MediaChoiceName{best->source->keyword, best->source->shown} : MediaChoiceName{}, *own);
  if (ownType) {
    chosen->type = own->choice;
    chosen->typeOption = own->option;
    chosen->shownType = own->shown.empty() ? own->choice : own->shown;
  }
  if (!envelopeFeed && !userSource) {
    const bool any = std::any_of(sources.begin(), sources.end(), [](const Named& source) {
      return EnvelopeFeedRank(source.keyword, source.shown).has_value();
    });
    chosen->noEnvelopeFeed = any ? Message("its description allows none of its envelope feeds with this size")
                                 : Message("it has no envelope feed");
  }
  if (!best->type && !userType && !ownType) {
    const bool any = own || std::any_of(types.begin(), types.end(),
                                        [](const Named& type) { return EnvelopeType(type.keyword, type.shown); });
    chosen->noEnvelopeType = any ? Message(
                                       "its description allows its envelope type neither with this size nor "
                                       "with the feed")
                                 : Message("it has no envelope media type");
  }
  return *std::move(chosen);
}

}  // namespace quillora

namespace quillora {

PrinterMediaValues ListMediaValues(const std::string& printer) {
  const SchedulerLink link;
  link.Check();
  const Dest dest(cupsGetNamedDest(link.get(), printer.empty() ? nullptr : printer.c_str(), nullptr));
  if (!dest) {
    throw link.Failure(
        Message("The printer \"%1\" cannot be found: %2", {Excerpt(printer, kNameChars), cupsLastErrorString()}));
  }
  const DestInfo info(cupsCopyDestInfo(link.get(), dest.get()));
  if (!info) {
    throw link.Failure(Message("The printer \"%1\" cannot say what it supports: %2",
                               {Excerpt(printer, kNameChars), cupsLastErrorString()}));
  }
  PrinterMediaValues values{Values(dest.get(), info.get(), "media-source"),
                            Values(dest.get(), info.get(), "media-type")};
  const DriverDescription description(dest->name);
  for (auto& [list, option] : {std::pair{&values.sources, "InputSlot"}, std::pair{&values.types, "MediaType"}}) {
    for (MediaValue& value : *list) {
      if (value.shown.empty()) value.shown = description.Shown(option, value.keyword);
    }
  }
  const FeedReports reports = FeedReportsOf(link, dest.get(), info.get());
  for (MediaValue& source : values.sources) source.feed = FeedReportFor(reports, source.keyword);
  return values;
}

}  // namespace quillora
