// The cmap and name tables we write, read back by FreeType as Qt will: a
// face made standalone with them maps exactly the characters we gave it,
// keeps the original table's variation sequences, and carries our names.
#include <ft2build.h>
#include <fuzzer/FuzzedDataProvider.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "check.h"
#include "fonts/big_endian.h"
#include "fonts/character_map.h"
#include "fonts/name_table.h"
#include "fonts/sfnt_face.h"
#include "support/least_face.h"

namespace {

using quillora::Append16;
using quillora::Append32;
using quillora::CharacterMap;
using quillora::FontBytes;
using quillora::SfntTag;
using quillora::test::BytesOf;
using quillora::test::LeastFace;
using quillora::test::Numbers;

// Says which check failed; __builtin_LINE as this clang's library has no source_location.
constexpr std::uint32_t kGlyphs = quillora::test::kLeastFaceGlyphs;

// Format 14 numbers its characters in three bytes.
void Append24(std::string& out, std::uint32_t value) {
  // The top byte of the 24-bit value goes first, then the low 16 bits through Append16; the 0xFF
  // mask drops anything above 24 bits.
  out += static_cast<char>(value >> 16 & 0xFF);
  Append16(out, value & 0xFFFF);
}

// Code points rising by small steps and large, glyphs often in runs.
CharacterMap MapFrom(FuzzedDataProvider& input) {
  CharacterMap map;
  // Code points only rise, by at least 1 each step, so the map comes out sorted with no repeats,
  // which is the order FreeType's walk gives them back in for the comparison below.
  char32_t c = input.ConsumeIntegralInRange<char32_t>(0, 0x30000);
  std::uint32_t glyph = 0;
  // Stops past the Unicode range, at 4000 pairs, or when the input runs out. A step can add up to
  // 0x40000, so c may end above 0x10FFFF, but it is not mapped then.
  while (c <= 0x10FFFF && map.size() < 4000 && input.remaining_bytes() > 0) {
    // Glyph 0 is never mapped. A run goes on with glyph + 1 only while that stays below kGlyphs;
    // otherwise a fresh glyph is drawn from 1 to kGlyphs - 1. This matters because the read-back
    // loop stops at glyph 0.
    glyph = input.ConsumeBool() && glyph + 1 < kGlyphs ? glyph + 1
                                                       : input.ConsumeIntegralInRange<std::uint32_t>(1, kGlyphs - 1);
    map.emplace_back(c, glyph);
    c += input.ConsumeBool() ? 1 : input.ConsumeIntegralInRange<char32_t>(1, input.ConsumeBool() ? 0x80 : 0x40000);
  }
  return map;
}

// A cmap table whose only subtable is a format 14 one: for each selector,
// variation sequences with glyphs of their own.
using Sequences = std::vector<std::tuple<char32_t, char32_t, std::uint32_t>>;  // character, selector, glyph
std::string VariationCmap(FuzzedDataProvider& input, Sequences& sequences) {
  const int selectors = input.ConsumeIntegralInRange(0, 4);
  std::string records, mappings;
  // The appends below write a fixed part of 10 bytes (format 2, length 4, record count 4) and 11
  // bytes per selector record (selector 3, two offsets of 4). With 2 selectors, the first mapping
  // table starts 32 bytes into the subtable.
  const std::uint32_t header = 10 + 11 * static_cast<std::uint32_t>(selectors);
  char32_t selector = 0xFE00;
  for (int s = 0; s < selectors; ++s) {
    // Selectors start above 0xFE00 and rise by 1 to 3, so at most four of them lie between 0xFE01
    // and 0xFE0C, in ascending order.
    selector += input.ConsumeIntegralInRange<char32_t>(1, 3);
    Append24(records, selector);
    Append32(records, 0);  // no default sequences
    // The offset counts from the subtable's start: the header plus the mappings already written
    // for earlier selectors.
    Append32(records, header + static_cast<std::uint32_t>(mappings.size()));
    const int count = input.ConsumeIntegralInRange(1, 8);
    Append32(mappings, static_cast<std::uint32_t>(count));
    char32_t c = input.ConsumeIntegralInRange<char32_t>(0x4E00, 0x9FFF);
    // Characters rise by 1 to 50 within a selector, so each list stays ascending; each entry takes
    // 5 bytes after the 4-byte count.
    for (int i = 0; i < count; ++i, c += input.ConsumeIntegralInRange<char32_t>(1, 50)) {
      const auto glyph = input.ConsumeIntegralInRange<std::uint32_t>(1, kGlyphs - 1);
      Append24(mappings, c);
      Append16(mappings, glyph);
      // Kept so that, after reading, FreeType can be asked for the same glyph for each character
      // and selector.
      sequences.emplace_back(c, selector, glyph);
    }
  }
  std::string subtable;
  Append16(subtable, 14);
  // The length covers the header, records and mappings, which the return joins in that order after
  // the cmap header.
  Append32(subtable, header + static_cast<std::uint32_t>(mappings.size()));
  Append32(subtable, static_cast<std::uint32_t>(selectors));
  std::string cmap = Numbers({{2, 0}, {2, 1}, {2, 0}, {2, 5}, {4, 12}});
  return cmap + subtable + records + mappings;
}

// FreeType's own reading, owned here.
struct FreeType {
  FreeType() { Check(FT_Init_FreeType(&library) == 0); }
  ~FreeType() { FT_Done_FreeType(library); }
  FT_Library library = nullptr;
};

std::u16string Utf16Of(const FT_SfntName& name) {
  std::u16string text;
  // Bytes pair high then low into one UTF-16 unit; an odd trailing byte is dropped.
  for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
    text += static_cast<char16_t>(name.string[i] << 8 | name.string[i + 1]);
  }
  return text;
}

std::u16string Expected(const std::string& ascii) {
  std::u16string text;
  for (const char c : ascii) text += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once per process and shared by every input: the library, the face's bytes, and the face
  // read from them.
  static const FreeType freeType;
  static const std::string least = LeastFace();
  static const auto face = quillora::SfntFace::Read(BytesOf(least), 0);

  FuzzedDataProvider input(data, size);
  const std::string family = input.ConsumeRandomLengthString(40), postscriptName = input.ConsumeRandomLengthString(40);
  Sequences sequences;
  // Without a variation table, the original is empty and sequences stays empty, so only the plain
  // mapping is checked.
  const std::string original = input.ConsumeBool() ? VariationCmap(input, sequences) : std::string();
  const CharacterMap map = MapFrom(input);

  // The prefix, carrying the written cmap and name tables, goes before the unchanged face bytes,
  // and FreeType is given the two together as one font.
  const std::string whole =
      face->StandalonePrefix({{SfntTag("cmap"), quillora::WriteCmap(map, BytesOf(original))},
                              {SfntTag("name"), quillora::WriteNameTable(family, postscriptName)}},
                             4) +
      least;
  FT_Face read = nullptr;
  Check(FT_New_Memory_Face(freeType.library, reinterpret_cast<const FT_Byte*>(whole.data()),
                           static_cast<FT_Long>(whole.size()), 0, &read) == 0);
  // Frees the face on each return once it has been opened.
  const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owner(read, FT_Done_Face);
  // The prefix replaces tables only, so the glyph count must still be the face's own.
  Check(read->num_glyphs == kGlyphs);
  Check(FT_Select_Charmap(read, FT_ENCODING_UNICODE) == 0);

  CharacterMap back;
  FT_UInt glyph = 0;
  // FreeType walks the charmap in rising code point order and reports glyph 0 when it is done,
  // which ends the loop.
  for (FT_ULong c = FT_Get_First_Char(read, &glyph); glyph != 0; c = FT_Get_Next_Char(read, c, &glyph)) {
    back.emplace_back(static_cast<char32_t>(c), glyph);
  }
  Check(back == map);
  for (const auto& [c, selector, variant] : sequences) Check(FT_Face_GetCharVariantIndex(read, c, selector) == variant);

  // FreeType skips empty names.
  std::map<FT_UShort, std::string> names;
  // Name 2 is always expected as "Regular", ids 1 and 4 both carry the family, and an id whose
  // text is empty is left out of the expected set.
  for (const auto& [id, text] :
       {std::pair<FT_UShort, std::string>{1, family}, {2, "Regular"}, {4, family}, {6, postscriptName}}) {
    if (!text.empty()) names[id] = text;
  }
  Check(FT_Get_Sfnt_Name_Count(read) == names.size());
  // No index order is assumed from FreeType: each name found is matched to its expected text by
  // its id.
  for (FT_UInt i = 0; i < names.size(); ++i) {
    FT_SfntName name{};
    Check(FT_Get_Sfnt_Name(read, i, &name) == 0);
    Check(name.platform_id == 3 && name.encoding_id == 1 && names.contains(name.name_id));
    Check(Utf16Of(name) == Expected(names.at(name.name_id)));
  }
  return 0;
}
