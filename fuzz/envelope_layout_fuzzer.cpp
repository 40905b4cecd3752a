// The envelope layout on any fields: it refuses by a known key or lays out a
// sheet within the sizes a device mode holds, drawing only what passed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "check.h"
#include "core/envelope/envelope_fields.h"
#include "core/envelope/envelope_layout.h"
#include "core/text/number_format.h"
#include "core/text/texts.h"

namespace {

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
// Mostly numbers, so that layouts get past the conversion.
std::string Field(FuzzedDataProvider& input) {
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return input.ConsumeRandomLengthString(24);
    case 1: return quillora::FormatNumber(input.ConsumeFloatingPoint<double>(), ".");
    case 2: return std::to_string(input.ConsumeIntegralInRange(-50, 400));
    default: return "";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  quillora::EnvelopeFields fields;
  for (const quillora::FieldKey& key : quillora::kFieldKeys) fields.*key.member = Field(input);

  const auto laid = quillora::LayOutEnvelope(fields, "www.example.com");
  if (const auto* refusal = std::get_if<quillora::Refusal>(&laid)) {
    Check(!refusal->message.empty());
    Check(quillora::FindField(refusal->field) != nullptr);
    return 0;
  }
  const auto& page = std::get<quillora::EnvelopePage>(laid);
  Check(!fields.Addr1.empty());
  Check(page.paperLength >= 1 && page.paperWidth >= 1);
  // A height first; the postcode boxes, four items and the notice (with the
  // heights around it) at most once.
  Check(!page.steps.empty() && std::holds_alternative<quillora::FontHeight>(page.steps.front()));
  const quillora::Texts notice = quillora::ToTexts("（本信封打印软件可从") + quillora::ToTexts("www.example.com") +
                                 quillora::ToTexts("免费下载）");
  std::size_t texts = 0, notices = 0;
  for (std::size_t i = 0; i < page.steps.size(); ++i) {
    const auto* item = std::get_if<quillora::TextItem>(&page.steps[i]);
    if (!item) continue;
    ++texts;
    Check(!item->text.empty());
    const auto* before = std::get_if<quillora::FontHeight>(&page.steps[i - 1]);
    if (item->text == notice && before && before->millimetres == 3.5f) {
      ++notices;  // drawn wherever the sheet puts it
      continue;
    }
    // Only what lies at a positive position is drawn (a float may round it to
    // 0); a negative gap moves later postcode boxes to the left of the sheet.
    Check(item->y >= 0);
    Check(item->x >= 0 || fields.Postcode1.find(item->text) != std::string::npos);
  }
  Check(notices <= 1);
  Check(texts <= fields.Postcode1.size() + 6);
  Check(page.steps.size() <= fields.Postcode1.size() + 9);
  return 0;
}
