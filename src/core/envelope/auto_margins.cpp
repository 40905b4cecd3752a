/*
 * FillPositions serves both public commands: it checks that the envelope's length and width are
 * set and parse with the locale's decimal separator, and only then writes the position fields, so
 * a refused command leaves every field as it was. Recipient positions are fixed; the sender's
 * follow from the size.
 */
#include "core/envelope/auto_margins.h"

#include <optional>

#include "core/text/number_conversion.h"
#include "core/text/number_format.h"

namespace quillora {

namespace {

// The layout's character height, and the space from the sender's name down
// to the barcode zone.
constexpr long double kHeightMm = 5;
constexpr long double kAboveBarcodeMm = 20 + 3;

void FillPositions(EnvelopeFields& f, const PromptSink& showPrompt, bool clearOfBarcode) {
  if (f.EnvelopeLength.empty() || f.EnvelopeWidth.empty()) {
    showPrompt(ToTexts("请先设置信封长宽。"));
    return;
  }
  const std::string& separator = DecimalSeparator();
  const std::optional<double> length = ParseNumber(f.EnvelopeLength, separator);
  // Width is parsed only once length has parsed; either failing gives the same message.
  const std::optional<double> width = length ? ParseNumber(f.EnvelopeWidth, separator) : std::nullopt;
  if (!length || !width) {
    showPrompt(ToTexts("信封长宽有误。"));
    return;
  }
  const long double l = *length;
  const long double w = *width;
  const auto format = [&](long double value) { return FormatNumber(static_cast<double>(value), separator); };
  f.Postcode1Left = "14";
  f.Postcode1Up = "12";
  f.Postcode1Gap = "10";
  f.Postcode1Height = format(kHeightMm);
  f.Addr1Left = "14";
  f.Addr1Up = "30";
  f.Addr2Left = format(l * 0.5);
  // The name goes 2 mm under the address, one character high.
  f.Addr2Up = format(clearOfBarcode ? w - kAboveBarcodeMm - 2 * kHeightMm - 2 : w - 30);
  // Same example: the sender's postcode sits at 220 − 25 = 195 left and 110 − 9 = 101 down.
  f.Postcode2Left = format(l - 25);
  f.Postcode2Up = format(w - 9);
}

}  // namespace

void AutoMarginsCommand(EnvelopeFields& f, const PromptSink& showPrompt) { FillPositions(f, showPrompt, false); }

void PostalLayoutCommand(EnvelopeFields& f, const PromptSink& showPrompt) { FillPositions(f, showPrompt, true); }

}  // namespace quillora
