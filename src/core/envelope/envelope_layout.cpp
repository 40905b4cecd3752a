#include "core/envelope/envelope_layout.h"

#include <cmath>
#include <optional>

#include "core/envelope/test_page.h"
#include "core/text/number_conversion.h"
#include "core/units/length.h"

namespace quillora {
namespace {

constexpr double kNoticeHeightMm = 3.5;
// Beyond this the font engine's pixel sizes overflow on a 2400 dpi printer
// and nothing, or garbage, is drawn; no envelope comes near it.
constexpr double kMaxCharacterHeightMm = 300;
// No envelope text comes near it; a longer one is a slip or a hostile file.
constexpr std::size_t kMaxTextBytes = 4096;
// The postcode boxes of the national envelope standard.
constexpr int kPostcodeBoxes = 6;
constexpr double kPostcodeBoxWidthMm = 8;
constexpr double kPostcodeBoxHeightMm = 10;

// Sums and products are formed in extended precision and stored as double.
double Sum(long double a, long double b) { return static_cast<double>(a + b); }
double Sum(long double a, long double b, long double c) { return static_cast<double>(a + b + c); }

// Tenths of a millimetre, truncated; nullopt when they do not fit the sheet
// size field (the device mode holds 1 to 32767). Truncated in the extended
// precision the sums are formed in, which a Length's double would round first.
std::optional<std::int16_t> Tenths(long double millimetres) {
  const long double tenths = std::trunc(millimetres * kTenthsPerMillimetre);
  if (!(tenths >= 1 && tenths <= 32767)) return std::nullopt;
  return static_cast<std::int16_t>(tenths);
}

// Each field's number, in the field's own name; the text fields' slots stay unused.
struct Geometry {
#define QUILLORA_GEOMETRY_MEMBER(name, kind, label) double name = 0;
  QUILLORA_ENVELOPE_FIELDS(QUILLORA_GEOMETRY_MEMBER)
#undef QUILLORA_GEOMETRY_MEMBER
};

struct NumberSlot {
  Texts EnvelopeFields::*text;
  double Geometry::*value;
};
constexpr NumberSlot kSlots[] = {
#define QUILLORA_GEOMETRY_SLOT(name, kind, label) {&EnvelopeFields::name, &Geometry::name},
    QUILLORA_ENVELOPE_FIELDS(QUILLORA_GEOMETRY_SLOT)
#undef QUILLORA_GEOMETRY_SLOT
};

// The number fields in settings-file order; the first failure stops the
// conversion and names its field.
std::variant<Geometry, std::string_view> Convert(const EnvelopeFields& f) {
  const std::string& separator = DecimalSeparator();
  Geometry g;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const FieldKey& field = kFieldKeys[i];
    if (field.kind == FieldKind::kText) continue;
    const Texts& text = f.*field.member;
    if (field.kind == FieldKind::kOptionalNumber && text.empty()) {
      g.*kSlots[i].value = -1;
      continue;
    }
    const auto value = ParseNumber(text, separator);
    if (!value) return field.key;
    g.*kSlots[i].value = *value;
  }
  return g;
}

class PageBuilder {
 public:
  explicit PageBuilder(std::vector<PageStep>& steps) : steps_(steps) {}
  void Height(double mm) { steps_.emplace_back(FontHeight{static_cast<float>(mm)}); }
  void Text(double x, double y, Texts text, Texts EnvelopeFields::*field = nullptr) {
    steps_.emplace_back(
        TextItem{static_cast<float>(x), static_cast<float>(y), std::move(text), field ? KeyOf(field) : ""});
  }

 private:
  std::vector<PageStep>& steps_;
};

EnvelopeOutline OutlineOf(const Geometry& g) {
  EnvelopeOutline outline;
  outline.envelope = {0, 0, static_cast<float>(g.EnvelopeLength), static_cast<float>(g.EnvelopeWidth)};
  const long double half = static_cast<long double>(g.Postcode1Height) / 2;
  for (int i = 0; i < kPostcodeBoxes; ++i) {
    const long double centreX = g.Postcode1Left + i * static_cast<long double>(g.Postcode1Gap) + half;
    const long double centreY = g.Postcode1Up + half;
    outline.postcodeBoxes.push_back(
        {static_cast<float>(centreX - kPostcodeBoxWidthMm / 2), static_cast<float>(centreY - kPostcodeBoxHeightMm / 2),
         static_cast<float>(kPostcodeBoxWidthMm), static_cast<float>(kPostcodeBoxHeightMm)});
  }
  return outline;
}

// The envelope's numbers, checked, and its sheet and outline: all a test page
// needs. With texts, the recipient's address and every text's length are
// checked too, where the envelope's messages have always put them.
struct Sheet {
  Geometry g;
  EnvelopePage page;
};

enum class TextCheck { kChecked, kIgnored };

std::variant<Sheet, Refusal> LayOutSheet(const EnvelopeFields& f, TextCheck texts) {
  if (texts == TextCheck::kChecked && f.Addr1.empty()) {
    return Refusal{ToTexts("收信人地址不能为空白！"), KeyOf(&EnvelopeFields::Addr1), Refusal::Fault::Empty};
  }
  const auto badFormat = [](std::string_view key, Refusal::Fault fault) {
    return Refusal{ToTexts("信封格式有误"), key, fault};
  };
  const auto converted = Convert(f);
  if (const auto* key = std::get_if<std::string_view>(&converted)) return badFormat(*key, Refusal::Fault::NotANumber);
  Sheet sheet{std::get<Geometry>(converted), {}};
  const Geometry& g = sheet.g;
  if (!(std::fabs(g.Postcode1Height) <= kMaxCharacterHeightMm)) {
    return badFormat(KeyOf(&EnvelopeFields::Postcode1Height), Refusal::Fault::OutOfRange);
  }
  for (const FieldKey& field : kFieldKeys) {
    if (texts == TextCheck::kChecked && field.kind == FieldKind::kText && (f.*field.member).size() > kMaxTextBytes) {
      return badFormat(field.key, Refusal::Fault::TooLong);
    }
  }
  const auto length = Tenths(g.EnvelopeLength);
  if (!length) return badFormat(KeyOf(&EnvelopeFields::EnvelopeLength), Refusal::Fault::OutOfRange);
  const auto width = Tenths(static_cast<long double>(g.EnvelopeWidth) + 10);
  if (!width) return badFormat(KeyOf(&EnvelopeFields::EnvelopeWidth), Refusal::Fault::OutOfRange);
  sheet.page.paperLength = *length;
  sheet.page.paperWidth = *width;
  sheet.page.outline = OutlineOf(g);
  return sheet;
}

}  // namespace

std::variant<EnvelopePage, Refusal> LayOutTestPage(const EnvelopeFields& fields) {
  auto sheet = LayOutSheet(fields, TextCheck::kIgnored);
  if (auto* refusal = std::get_if<Refusal>(&sheet)) return std::move(*refusal);
  return TestPage(std::get<Sheet>(sheet).page);
}

std::variant<EnvelopePage, Refusal> LayOutEnvelope(const EnvelopeFields& f, std::string_view webAddress,
                                                   NoticeLine notice, std::string_view nameWord) {
  auto sheet = LayOutSheet(f, TextCheck::kChecked);
  if (auto* refusal = std::get_if<Refusal>(&sheet)) return std::move(*refusal);
  const Geometry& g = std::get<Sheet>(sheet).g;
  EnvelopePage page = std::move(std::get<Sheet>(sheet).page);

  const double name1Y = Sum(g.Addr1Up, g.Postcode1Height, 6);
  const double name2Y = Sum(g.Addr2Up, g.Postcode1Height, 2);
  const double noticeY = Sum(g.EnvelopeWidth, -15);
  const Texts noticeText = ToTexts("（本信封打印软件可从") + ToTexts(webAddress) + ToTexts("免费下载）");

  PageBuilder draw(page.steps);
  const auto positive = [](double v) { return v > 0; };
  const auto drawNotice = [&] {
    if (notice == NoticeLine::kLeftOut) return;
    draw.Height(kNoticeHeightMm);
    draw.Text(g.Postcode1Left, noticeY, noticeText);
    draw.Height(g.Postcode1Height);
  };

  draw.Height(g.Postcode1Height);
  if (!f.Postcode1.empty() && positive(g.Postcode1Left) && positive(g.Postcode1Up)) {
    // One character to a box; a double-byte character is never split.
    long double index = 0;
    for (std::size_t pos = 0; pos < f.Postcode1.size(); index += 1) {
      const std::size_t size = CharSize(f.Postcode1, pos);
      draw.Text(Sum(g.Postcode1Left, index * g.Postcode1Gap), g.Postcode1Up, f.Postcode1.substr(pos, size),
                &EnvelopeFields::Postcode1);
      pos += size;
    }
  }
  if (positive(g.Addr1Left) && positive(g.Addr1Up)) {
    draw.Text(g.Addr1Left, g.Addr1Up, f.Addr1, &EnvelopeFields::Addr1);
  }
  if (!f.Name1.empty() && positive(g.Addr1Left) && positive(name1Y)) {
    const Texts word = nameWord.empty() ? Texts() : ToTexts("　　") + ToTexts(nameWord);
    draw.Text(g.Addr1Left, name1Y, f.Name1 + word, &EnvelopeFields::Name1);
  }
  if (!f.Addr2.empty() && positive(g.Addr2Left) && positive(g.Addr2Up)) {
    draw.Text(g.Addr2Left, g.Addr2Up, f.Addr2, &EnvelopeFields::Addr2);
  }
  if (!f.Name2.empty() && positive(g.Addr2Left) && positive(name2Y)) {
    draw.Text(g.Addr2Left, name2Y, f.Name2, &EnvelopeFields::Name2);
  }
  if (g.Postcode2Up < 0 || (g.Postcode2Up > 0 && g.Postcode2Up > noticeY)) drawNotice();
  if (!f.Postcode2.empty() && positive(g.Postcode2Left) && positive(g.Postcode2Up)) {
    draw.Text(g.Postcode2Left, g.Postcode2Up, f.Postcode2, &EnvelopeFields::Postcode2);
  }
  if (g.Postcode2Up > 0 && g.Postcode2Up < noticeY) drawNotice();
  return page;
}

}  // namespace quillora
