#include "platform/media/driver_description.h"

#include <utility>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cctype>
#include <cmath>

#include "core/base/message.h"
#include "core/files/scratch_file.h"
#include "core/text/excerpt.h"
#include "platform/media/media_choice.h"
#include "platform/scheduler/scheduler_link.h"

// libcups marks its description API deprecated, yet nothing else reads a
// driver's constraints.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace quillora {
namespace {

struct PpdCloser {
  void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

std::string Letters(std::string_view text) {
  std::string letters;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) letters += static_cast<char>(std::tolower(c));
  }
  return letters;
}

// The choice of option that libcups maps keyword to, as the scheduler does
// for a job ("by-pass-tray" to "MPTray"): marked from two different choices,
// the keyword moves the mark to its own, or to the first where that is its.
const ppd_choice_t* Mapped(ppd_file_t* ppd, ppd_option_t* option, std::string_view keyword) {
  if (option->num_choices < 2) return nullptr;
  const std::string media = "media=" + std::string(keyword);
  const auto markedAfter = [&](int from) {
    ppdMarkOption(ppd, option->keyword, option->choices[from].choice);
    cups_option_t* options = nullptr;
    const int count = cupsParseOptions(media.c_str(), 0, &options);
    cupsMarkOptions(ppd, count, options);
    cupsFreeOptions(count, options);
    return ppdFindMarkedChoice(ppd, option->keyword);
  };
  const ppd_choice_t* first = markedAfter(0);
  if (first && first != &option->choices[0]) return first;
  const ppd_choice_t* second = markedAfter(1);
  return second == &option->choices[0] ? second : nullptr;
}

// The description's choice that the scheduler calls name: as libcups maps
// it, by its text, or by its own name as the scheduler spells it ("MF1"
// for "mf-1").
const char* ChoiceFor(ppd_file_t* ppd, const char* option, MediaChoiceName name) {
  ppd_option_t* found = ppdFindOption(ppd, option);
  if (!found || name.keyword.empty()) return nullptr;
  if (const ppd_choice_t* mapped = Mapped(ppd, found, name.keyword)) return mapped->choice;
  for (int i = 0; i < found->num_choices; ++i) {
    const ppd_choice_t& choice = found->choices[i];
    if ((!name.shown.empty() && name.shown == choice.text) || Letters(choice.choice) == Letters(name.keyword)) {
      return choice.choice;
    }
  }
  return nullptr;
}

// The description's size of the medium's dimensions, within half a millimetre.
const char* SizeFor(ppd_file_t* ppd, const SheetSize& medium) {
  constexpr double kPointsPerHundredth = 72 / 2540.0;
  constexpr double kSame = kSameSizeTolerance * kPointsPerHundredth;
  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& size = ppd->sizes[i];
    if (std::abs(size.width - medium.width * kPointsPerHundredth) <= kSame &&
        std::abs(size.length - medium.length * kPointsPerHundredth) <= kSame) {
      return size.name;
    }
  }
  return nullptr;
}

}  // namespace

struct DriverDescription::Description {
  std::unique_ptr<ppd_file_t, PpdCloser> ppd;
};

DriverDescription::DriverDescription(const std::string& queue, const SchedulerWait& wait, std::stop_token stop) {
  const ScratchFile file(TemporaryFolder());
  const std::string resource = "/printers/" + queue + ".ppd";
  const SchedulerLink link(wait, stop);
  const http_status_t status = cupsGetFd(link.get(), resource.c_str(), file.fd());
  // A queue without a description is answered so; a scheduler that stopped
  // answering, or a job given up on, is not taken for one.
  if (status == HTTP_STATUS_ERROR && (link.OutOfTime() || stop.stop_requested())) {
    throw link.Failure(Message("The printer \"%1\" cannot give its description", {Excerpt(queue, kNameChars)}));
  }
  if (status != HTTP_STATUS_OK) return;
  std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(file.path().c_str()));
  if (!ppd) return;
  // Its texts in the user's language, where it has them.
  ppdLocalize(ppd.get());
  ppd_ = std::make_unique<Description>(Description{std::move(ppd)});
}

DriverDescription::~DriverDescription() = default;

bool DriverDescription::Allows(const SheetSize& medium, MediaChoiceName source, MediaChoiceName type) const {
  return AllowsWith(medium, source, type, nullptr);
}

bool DriverDescription::AllowsOwnType(const SheetSize& medium, MediaChoiceName source, const OwnType& type) const {
  return AllowsWith(medium, source, {}, &type);
}

bool DriverDescription::AllowsWith(const SheetSize& medium, MediaChoiceName source, MediaChoiceName type,
                                   const OwnType* own) const {
  if (!ppd_) return true;
  ppd_file_t* ppd = ppd_->ppd.get();
  const char* slot = ChoiceFor(ppd, "InputSlot", source);
  const char* kind = ChoiceFor(ppd, "MediaType", type);
  ppdMarkDefaults(ppd);
  // The job's own: one-sided, through whichever option the description
  // prints on both sides with.
  cups_option_t oneSided{const_cast<char*>("sides"), const_cast<char*>("one-sided")};
  cupsMarkOptions(ppd, 1, &oneSided);
  if (const char* size = SizeFor(ppd, medium)) {
    ppdMarkOption(ppd, "PageSize", size);
  } else {
    const std::string custom = "Custom." + std::to_string(std::lround(medium.width * 72 / 2540.0)) + "x" +
                               std::to_string(std::lround(medium.length * 72 / 2540.0));
    ppdMarkOption(ppd, "PageSize", custom.c_str());
  }
  if (slot) ppdMarkOption(ppd, "InputSlot", slot);
  if (kind) ppdMarkOption(ppd, "MediaType", kind);
  if (own) ppdMarkOption(ppd, own->option.c_str(), own->choice.c_str());
  if (ppdConflicts(ppd) == 0) return true;
  // Conflicts among options the job does not set are not the job's.
  const auto conflicted = [&](const char* option) {
    const ppd_option_t* found = ppdFindOption(ppd, option);
    return found && found->conflicted;
  };
  return !(conflicted("InputSlot") && (slot || source.keyword.empty())) &&
         !(conflicted("MediaType") && (kind || type.keyword.empty())) && !conflicted("PageSize") &&
         !(own && conflicted(own->option.c_str()));
}

std::optional<DriverDescription::OwnType> DriverDescription::OwnEnvelopeType() const {
  if (!ppd_) return std::nullopt;
  ppd_file_t* ppd = ppd_->ppd.get();
  if (ppdFindOption(ppd, "MediaType")) return std::nullopt;
  for (ppd_option_t* option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
    const std::string_view keyword = option->keyword;
    const bool typeOption = (keyword.ends_with("MediaType") && keyword != "MediaType") ||
                            Letters(option->text).find("mediatype") != std::string::npos;
    if (!typeOption) continue;
    for (int i = 0; i < option->num_choices; ++i) {
      const ppd_choice_t& choice = option->choices[i];
      if (EnvelopeType(choice.choice, choice.text)) return OwnType{option->keyword, choice.choice, choice.text};
    }
  }
  return std::nullopt;
}

std::optional<SheetMargins> DriverDescription::CustomMargins() const {
  // Without *HWMargins libcups makes up margins of its own.
  if (!ppd_ || !ppd_->ppd->variable_sizes || !ppdFindAttr(ppd_->ppd.get(), "HWMargins", nullptr)) return std::nullopt;
  const float* m = ppd_->ppd->custom_margins;  // left, bottom, right, top, in points
  const auto hundredths = [](float points) { return static_cast<int>(std::lround(points * 2540 / 72.0)); };
  return SheetMargins{hundredths(m[0]), hundredths(m[3]), hundredths(m[2]), hundredths(m[1])};
}

std::string DriverDescription::Shown(const char* option, std::string_view keyword) const {
  if (!ppd_ || keyword.empty()) return {};
  ppd_file_t* ppd = ppd_->ppd.get();
  const char* choice = ChoiceFor(ppd, option, {keyword, {}});
  const ppd_choice_t* found = choice ? ppdFindChoice(ppdFindOption(ppd, option), choice) : nullptr;
  return found ? found->text : "";
}

std::string DriverDescription::ShownDefault(const char* option) const {
  ppd_option_t* found = ppd_ ? ppdFindOption(ppd_->ppd.get(), option) : nullptr;
  const ppd_choice_t* choice = found ? ppdFindChoice(found, found->defchoice) : nullptr;
  return choice ? choice->text : "";
}

std::string DriverDescription::ShownSize(const SheetSize& medium) const {
  if (!ppd_) return {};
  ppd_file_t* ppd = ppd_->ppd.get();
  const char* size = SizeFor(ppd, medium);
  ppd_option_t* sizes = ppdFindOption(ppd, "PageSize");
  const ppd_choice_t* found = size && sizes ? ppdFindChoice(sizes, size) : nullptr;
  return found ? found->text : "";
}

bool DriverDescription::CentresNarrowMedia() const {
  if (!ppd_) return false;
  const ppd_attr_t* centred = ppdFindAttr(ppd_->ppd.get(), "CenterRegistered", nullptr);
  return centred && centred->value && std::string_view(centred->value) == "True";
}

}  // namespace quillora
