#include "core/envelope/vertical_layout.h"

#include <algorithm>
#include <cmath>

#include "core/text/number_conversion.h"

namespace quillora {
namespace {

// The national standard's postcode boxes, as on horizontal envelopes.
constexpr int kPostcodeBoxes = 6;
constexpr double kPostcodeBoxWidthMm = 8;
constexpr double kPostcodeBoxHeightMm = 10;
constexpr double kPostcodeGapMm = 10;
// Room along the edges for the envelope's flap and the printer's margins.
constexpr double kEdgeMm = 10;
// The stamp's corner and the boxes: the recipient's address starts below.
constexpr double kTopBandMm = 35;
// Columns stand this many ems apart, centre to centre.
constexpr double kPitchEms = 1.5;
// The name in the middle is written larger than the addresses, the
// sender smaller.
constexpr double kNameScale = 1.6;
constexpr double kSenderScale = 0.8;

double Field(const Texts& text) {
  const auto value = ParseNumber(text, DecimalSeparator());
  return value ? *value : 0;
}

}  // namespace

// For any size; the national standard's (envelope_sizes, GB/T 1416-2003:
// B6 176 x 125, DL 220 x 110, ZL 230 x 120, C5 229 x 162, C4 324 x 229) are
// its vertical envelopes too, turned. Its boxes are those of the horizontal
// envelope, across the top left; the rest are our proportions.
VerticalPlaces AutomaticVerticalPlaces(double length, double width, double characterHeight) {
  VerticalPlaces p;
  p.across = std::min(length, width);
  p.down = std::max(length, width);
  const double a = characterHeight;
  const double n = std::min(a * kNameScale, p.across / 6);
  const double s = a * kSenderScale;
  // Recipient: the rightmost columns, below the stamp, nearly the whole way.
  p.recipient = {p.across - kEdgeMm - a, kTopBandMm, p.down - kTopBandMm - kEdgeMm, a * kPitchEms, a};
  // Name: one column down the middle, from a little below the address's top
  // to the sender's block.
  const double senderTop = p.down * 0.62;
  p.name = {(p.across - n) / 2, kTopBandMm + a * 2, senderTop - kTopBandMm - a * 3, n * kPitchEms, n};
  // Sender: address then name, in columns from a third of the way across.
  p.sender = {p.across * 0.34 - s, senderTop, p.down - senderTop - kEdgeMm - kPostcodeBoxHeightMm, s * kPitchEms, s};
  p.postcodeLeft = kEdgeMm;
  p.postcodeUp = kEdgeMm;
  p.postcodeGap = kPostcodeGapMm;
  p.senderPostcodeLeft = kEdgeMm;
  p.senderPostcodeUp = p.down - kEdgeMm - a;
  return p;
}

VerticalPositions PositionsOf(const VerticalPlaces& p) {
  VerticalPositions at;
  at.RecipientLeft = p.recipient.x;
  at.RecipientUp = p.recipient.y;
  at.RecipientLength = p.recipient.length;
  at.NameLeft = p.name.x;
  at.NameUp = p.name.y;
  at.NameLength = p.name.length;
  at.SenderLeft = p.sender.x;
  at.SenderUp = p.sender.y;
  at.SenderLength = p.sender.length;
  at.PostcodeLeft = p.postcodeLeft;
  at.PostcodeUp = p.postcodeUp;
  at.SenderPostcodeLeft = p.senderPostcodeLeft;
  at.SenderPostcodeUp = p.senderPostcodeUp;
  return at;
}

VerticalPlaces MovedTo(VerticalPlaces p, const VerticalPositions& at) {
  p.recipient.x = at.RecipientLeft;
  p.recipient.y = at.RecipientUp;
  p.recipient.length = at.RecipientLength;
  p.name.x = at.NameLeft;
  p.name.y = at.NameUp;
  p.name.length = at.NameLength;
  p.sender.x = at.SenderLeft;
  p.sender.y = at.SenderUp;
  p.sender.length = at.SenderLength;
  p.postcodeLeft = at.PostcodeLeft;
  p.postcodeUp = at.PostcodeUp;
  p.senderPostcodeLeft = at.SenderPostcodeLeft;
  p.senderPostcodeUp = at.SenderPostcodeUp;
  return p;
}

std::optional<VerticalPositions> AutomaticVerticalPositions(const EnvelopeFields& f) {
  const auto length = ParseNumber(f.EnvelopeLength, DecimalSeparator());
  const auto width = ParseNumber(f.EnvelopeWidth, DecimalSeparator());
  const auto height = ParseNumber(f.Postcode1Height, DecimalSeparator());
  if (!length || !width || !height) return std::nullopt;
  return PositionsOf(AutomaticVerticalPlaces(*length, *width, std::fabs(*height)));
}

// Sizes as typed may differ in their last digits from the section's name.
bool KeptForSize(const KeptVerticalPositions& kept, double length, double width) {
  constexpr double kSameMm = 0.05;
  return std::fabs(kept.length - length) < kSameMm && std::fabs(kept.width - width) < kSameMm;
}

std::variant<EnvelopePage, Refusal> LayOutVerticalEnvelope(const EnvelopeFields& f, std::string_view nameWord) {
  // The same checks and refusals as the horizontal envelope's.
  auto across = LayOutEnvelope(f, "", NoticeLine::kLeftOut, nameWord);
  if (auto* refusal = std::get_if<Refusal>(&across)) return std::move(*refusal);
  // A negative height draws as its size, as on the horizontal envelope.
  const double height = std::fabs(Field(f.Postcode1Height));
  const double length = Field(f.EnvelopeLength), width = Field(f.EnvelopeWidth);
  VerticalPlaces p = AutomaticVerticalPlaces(length, width, height);
  if (f.verticalPositions && KeptForSize(*f.verticalPositions, length, width)) {
    if (!f.verticalPositions->refusal.empty()) {
      return Refusal{f.verticalPositions->refusal, KeyOf(&EnvelopeFields::EnvelopeLength), Refusal::Fault::OutOfRange};
    }
    p = MovedTo(p, f.verticalPositions->positions);
  }
  // An envelope too small to hold a character in each block.
  for (const ColumnBlock& block : {p.recipient, p.name, p.sender}) {
    if (!(block.length >= block.height && block.x >= 0)) {
      return Refusal{ToTexts("信封格式有误"), KeyOf(&EnvelopeFields::EnvelopeLength), Refusal::Fault::OutOfRange};
    }
  }

  EnvelopePage page;
  page.paperLength = static_cast<std::int16_t>(std::trunc(p.across * 10));
  page.paperWidth = static_cast<std::int16_t>(std::trunc(p.down * 10));
  page.outline.envelope = {0, 0, static_cast<float>(p.across), static_cast<float>(p.down)};
  const double half = height / 2;
  for (int i = 0; i < kPostcodeBoxes; ++i) {
    const double centreX = p.postcodeLeft + i * p.postcodeGap + half;
    const double centreY = p.postcodeUp + half;
    page.outline.postcodeBoxes.push_back(
        {static_cast<float>(centreX - kPostcodeBoxWidthMm / 2), static_cast<float>(centreY - kPostcodeBoxHeightMm / 2),
         static_cast<float>(kPostcodeBoxWidthMm), static_cast<float>(kPostcodeBoxHeightMm)});
  }

  auto& steps = page.steps;
  const auto em = [&](double mm) { steps.emplace_back(FontHeight{static_cast<float>(mm)}); };
  const auto across_ = [&](double x, double y, Texts text, Texts EnvelopeFields::*field) {
    steps.emplace_back(TextItem{static_cast<float>(x), static_cast<float>(y), std::move(text), KeyOf(field)});
  };
  const auto down = [&](const ColumnBlock& b, double firstColumn, Texts text, Texts EnvelopeFields::*field) {
    TextItem item{static_cast<float>(b.x - firstColumn * b.pitch), static_cast<float>(b.y), std::move(text),
                  KeyOf(field)};
    item.columnLength = static_cast<float>(b.length);
    item.columnPitch = static_cast<float>(b.pitch);
    steps.emplace_back(std::move(item));
  };

  em(height);
  long double index = 0;
  for (std::size_t pos = 0; pos < f.Postcode1.size(); index += 1) {
    const std::size_t size = CharSize(f.Postcode1, pos);
    across_(static_cast<double>(p.postcodeLeft + index * p.postcodeGap), p.postcodeUp, f.Postcode1.substr(pos, size),
            &EnvelopeFields::Postcode1);
    pos += size;
  }
  down(p.recipient, 0, f.Addr1, &EnvelopeFields::Addr1);
  if (!f.Name1.empty()) {
    em(p.name.height);
    const Texts word = nameWord.empty() ? Texts() : ToTexts("　　") + ToTexts(nameWord);
    down(p.name, 0, f.Name1 + word, &EnvelopeFields::Name1);
  }
  em(p.sender.height);
  // The name in the column after the address's last, however many the
  // address takes.
  if (!f.Addr2.empty() || !f.Name2.empty()) {
    const Texts both = f.Addr2.empty() ? f.Name2 : f.Name2.empty() ? f.Addr2 : f.Addr2 + ToTexts("\n") + f.Name2;
    down(p.sender, 0, both, f.Addr2.empty() ? &EnvelopeFields::Name2 : &EnvelopeFields::Addr2);
  }
  if (!f.Postcode2.empty()) {
    em(height);
    across_(p.senderPostcodeLeft, p.senderPostcodeUp, f.Postcode2, &EnvelopeFields::Postcode2);
  }
  return page;
}

std::variant<EnvelopePage, Refusal> LayOutWritten(Writing writing, Addressing addressing, const EnvelopeFields& fields,
                                                  std::string_view webAddress, NoticeLine notice,
                                                  std::string_view nameWord) {
  if (writing == Writing::kDown) return LayOutVerticalEnvelope(fields, nameWord);
  return LayOutAddressedEnvelope(fields, addressing, webAddress, notice, nameWord);
}

}  // namespace quillora
