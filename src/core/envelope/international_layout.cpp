/*
 * Lays out an envelope posted abroad on top of the domestic layout. LayOutEnvelope checks the
 * fields and supplies the sheet and outline, then its texts and postcode boxes are dropped and
 * Latin-face blocks are added in their place. Block builds each block from the name, the
 * comma-split address lines, the postcode and the country in capitals. The draw lambda emits each
 * block as one font height followed by a text item per line. The sender's block sits at a fixed
 * corner inset; the recipient's is raised so its last line clears the barcode strip, but never
 * above the postage area. LayOutAddressedEnvelope chooses between this layout and the domestic
 * one.
 */
#include "core/envelope/international_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/message.h"
#include "core/envelope/envelope_sizes.h"
#include "core/text/number_conversion.h"
#include "core/text/utf8.h"

namespace quillora {
namespace {

// ISO 269's sizes, which the UPU recommends for letters abroad.
constexpr std::string_view kInternationalSizes[] = {"C6", "DL", "C5", "C4"};
// A size measured within this of one of them is that size.
constexpr double kSizeLeewayMm = 0.5;

// The notice line's character height. The sender's height is the recipient's times kSenderScale,
// and line tops stand kLinePitch character heights apart.
constexpr double kNoticeHeightMm = 3.5;
constexpr double kSenderScale = 0.8;
constexpr double kLinePitch = 1.4;  // of the character height
constexpr double kSenderEdgeMm = 10;
// The recipient's block starts this far across the envelope and ends above
// the strip kept for the sorting barcode at the bottom edge; its top stays
// below the postage area.
constexpr double kRecipientAcross = 0.4;
constexpr double kBarcodeStripMm = 20 + 3;
constexpr double kPostageAreaMm = 40;

// Writes one code point as one to four UTF-8 bytes, chosen by its range; here it only receives
// code points that DecodeUtf8 reported valid.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// By hand: the core has no Unicode tables, and a locale's towupper depends on
// the machine; country names need no more than these blocks.
char32_t LatinCapital(char32_t c) {
  // ASCII and Latin-1 small letters sit 0x20 above their capitals; 0xF7, the division sign, has no
  // capital.
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  // The capital of ÿ lies in Latin Extended-A, at U+0178.
  if (c == 0xFF) return 0x178;
  const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  // In the even runs the capital is the even code point and its small letter follows; in the odd
  // runs the capital is odd. Example: U+0101 is odd in an even run, so it becomes U+0100.
  if ((evenUpper && c % 2 == 1) || (oddUpper && c % 2 == 0)) return c - 1;
  return c;
}

// Both sides must fall within the leeway, so 220.3 by 110.4 counts as DL. Length is compared with
// the table's length, so sides given swapped match no size.
bool IsInternationalSize(double length, double width) {
  for (const std::string_view name : kInternationalSizes) {
    const auto size = FindEnvelopeSize(name);
    if (size && std::fabs(length - size->length) <= kSizeLeewayMm && std::fabs(width - size->width) <= kSizeLeewayMm)
      return true;
  }
  return false;
}

struct Line {
  Texts text;
  std::string_view field;
};

// A block's lines: the name, the address's lines with the postcode ending the
// last, and the country in capitals.
std::vector<Line> Block(const Texts& name, const Texts& address, const Texts& postcode, const Texts& country,
                        Texts EnvelopeFields::*nameField, Texts EnvelopeFields::*addressField,
                        Texts EnvelopeFields::*countryField) {
  std::vector<Line> lines;
  // An empty name adds no line.
  if (!name.empty()) lines.push_back({name, KeyOf(nameField)});
  for (const std::string& line : AddressLines(FromTexts(address)))
    lines.push_back({ToTexts(line), KeyOf(addressField)});
  if (!postcode.empty()) {
    // Where the sorting office of the country looks for it: on the town's line.
    if (lines.empty() || lines.back().field != KeyOf(addressField)) {
      lines.push_back({postcode, KeyOf(addressField)});
    } else {
      lines.back().text += "  " + postcode;
    }
  }
  // The country line is always added, even when empty, so a block is never empty.
  lines.push_back({ToTexts(LatinCapitals(FromTexts(country))), KeyOf(countryField)});
  return lines;
}

}  // namespace

// Splits at each ASCII or full-width comma while scanning byte by byte; an ASCII comma byte cannot
// occur inside a multi-byte character. Each part loses spaces, tabs and ideographic spaces at both
// ends, and a part left empty adds no line, so "1 Rue X, , Paris" gives two lines.
std::vector<std::string> AddressLines(std::string_view utf8) {
  std::vector<std::string> lines;
  const auto blankAt = [](std::string_view s, std::size_t at) {
    if (s.compare(at, 1, " ") == 0 || s.compare(at, 1, "\t") == 0) return std::size_t{1};
    if (s.compare(at, 3, "\u3000") == 0) return std::size_t{3};
    return std::size_t{0};
  };
  const auto add = [&](std::string_view part) {
    while (!part.empty()) {
      const std::size_t n = blankAt(part, 0);
      if (n == 0) break;
      part.remove_prefix(n);
    }
    // Trailing blanks are tried at one byte, then at three, and the loop repeats until neither
    // matches, because one-byte and three-byte blanks may be mixed.
    for (bool trimmed = true; trimmed && !part.empty();) {
      trimmed = false;
      for (const std::size_t n : {std::size_t{1}, std::size_t{3}}) {
        if (part.size() >= n && blankAt(part, part.size() - n) == n) {
          part.remove_suffix(n);
          trimmed = true;
          break;
        }
      }
    }
    if (!part.empty()) lines.emplace_back(part);
  };
  std::size_t start = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t comma = utf8[at] == ',' ? 1 : utf8.compare(at, 3, "\uFF0C") == 0 ? 3 : 0;
    if (comma == 0) {
      ++at;
      continue;
    }
    add(utf8.substr(start, at - start));
    at += comma;
    start = at;
  }
  // The text after the last comma, or the whole text when there is no comma, forms the last part.
  add(utf8.substr(start));
  return lines;
}

std::string LatinCapitals(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Sequence sequence = DecodeUtf8(utf8, at);
    if (sequence.form == Utf8Sequence::Form::kValid) {
      AppendUtf8(out, LatinCapital(sequence.code));
    } else {
      // Invalid bytes are copied through unchanged, sequence.size of them at a time.
      out.append(utf8.substr(at, sequence.size));
    }
    at += sequence.size;
  }
  return out;
}

std::variant<EnvelopePage, Refusal> LayOutInternationalEnvelope(const EnvelopeFields& f, std::string_view webAddress,
                                                                NoticeLine notice) {
  // The numbers and the texts are checked as at home; the page keeps the
  // sheet and the envelope, without the boxes.
  auto checked = LayOutEnvelope(f, webAddress, notice);
  // Any refusal from the domestic checks is returned as it is.
  if (auto* refusal = std::get_if<Refusal>(&checked)) return std::move(*refusal);
  EnvelopePage page = std::move(std::get<EnvelopePage>(checked));
  page.steps.clear();
  page.outline.postcodeBoxes.clear();
  page.face = PageFace::kLatin;

  // The outline lies landscape, so its width is the envelope's length.
  const double length = page.outline.envelope.width;
  const double width = page.outline.envelope.height;
  if (!IsInternationalSize(length, width)) {
    return Refusal{ToTexts(Message("An envelope abroad is one of the international sizes: C6, DL, C5 or C4")),
                   KeyOf(&EnvelopeFields::EnvelopeLength), Refusal::Fault::OutOfRange};
  }
  if (f.Country1.empty()) {
    return Refusal{ToTexts(Message("An envelope abroad needs the recipient's country")),
                   FieldOf(&EnvelopeFields::Country1).key, Refusal::Fault::Empty};
  }
  // Already read as a number by the check above.
  const double height = std::fabs(ParseNumber(f.Postcode1Height, DecimalSeparator()).value_or(0));
  const double senderHeight = height * kSenderScale;

  // Example: with mm = 5, the line tops stand 7 mm apart.
  const auto draw = [&page](double mm, double x, double top, const std::vector<Line>& lines) {
    page.steps.emplace_back(FontHeight{static_cast<float>(mm)});
    for (std::size_t i = 0; i < lines.size(); ++i) {
      page.steps.emplace_back(TextItem{static_cast<float>(x), static_cast<float>(top + i * mm * kLinePitch),
                                       lines[i].text, lines[i].field});
    }
  };
  // The sender's block is drawn only when a name, address or postcode is given.
  if (!f.Name2.empty() || !f.Addr2.empty() || !f.Postcode2.empty()) {
    const Texts country = f.Country2.empty() ? ToTexts(kDefaultSenderCountry) : f.Country2;
    draw(senderHeight, kSenderEdgeMm, kSenderEdgeMm,
         Block(f.Name2, f.Addr2, f.Postcode2, country, &EnvelopeFields::Name2, &EnvelopeFields::Addr2,
               &EnvelopeFields::Country2));
  }
  const std::vector<Line> recipient = Block(f.Name1, f.Addr1, f.Postcode1, f.Country1, &EnvelopeFields::Name1,
                                            &EnvelopeFields::Addr1, &EnvelopeFields::Country1);
  // Example on a DL with a 5 mm height: lastTop = 110 − 23 − 5 = 82. Four lines give top = 82 − 3
  // × 7 = 61. Ten lines would give 19, which is clamped to 40, and the lower lines then reach the
  // strip. The recipient block always holds its country line, so size() − 1 cannot wrap.
  const double lastTop = width - kBarcodeStripMm - height;
  const double top = std::max(kPostageAreaMm, lastTop - (recipient.size() - 1) * height * kLinePitch);
  // On a DL the block starts at 220 × 0.4 = 88 mm across.
  draw(height, length * kRecipientAcross, top, recipient);
  if (notice == NoticeLine::kPrinted) {
    draw(kNoticeHeightMm, kSenderEdgeMm, width - 15,
         {{ToTexts("（本信封打印软件可从") + ToTexts(webAddress) + ToTexts("免费下载）"), {}}});
  }
  return page;
}

std::variant<EnvelopePage, Refusal> LayOutAddressedEnvelope(const EnvelopeFields& fields, Addressing addressing,
                                                            std::string_view webAddress, NoticeLine notice,
                                                            std::string_view nameWord) {
  // nameWord is used only by the domestic layout.
  if (addressing == Addressing::kInternational) return LayOutInternationalEnvelope(fields, webAddress, notice);
  return LayOutEnvelope(fields, webAddress, notice, nameWord);
}

}  // namespace quillora
