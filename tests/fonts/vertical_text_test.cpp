#include "fonts/vertical_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fonts/installed_face.h"

namespace quillora {
namespace {

std::uint32_t GlyphIn(const CharacterMap& map, char32_t c) {
  const auto found = std::lower_bound(map.begin(), map.end(), std::pair<char32_t, std::uint32_t>(c, 0));
  return found != map.end() && found->first == c ? found->second : 0;
}

// The envelope face as the window draws it: its whole character map, its
// first part (what one copy of the face reaches) and vertical forms, read
// once.
class Face {
 public:
  static const Face& Installed() {
    static const Face face;
    return face;
  }
  const CharacterMap& map() const { return map_; }
  const CharacterMap& firstPart() const { return firstPart_; }
  const CharacterMap& forms() const { return forms_; }
  const VerticalMetrics& metrics() const { return *metrics_; }
  float em() const { return static_cast<float>(metrics_->UnitsPerEm()); }

 private:
  Face() {
    const auto faces = SimplifiedChineseFaces();
    if (faces.empty()) return;
    const InstalledFace& face = faces.front();
    const int fd = ::open(face.file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    ::fstat(fd, &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    const auto index = static_cast<unsigned>(face.index);
    map_ = ReadCharacterMap(FontBytes(static_cast<const unsigned char*>(bytes), size), index);
    ::munmap(bytes, size);
    firstPart_ = SplitSharedGlyphs(map_, 8).front();
    metrics_ = VerticalMetrics::Open(face.file, index);
    forms_ = VerticalForms(map_, *metrics_);
  }
  CharacterMap map_, firstPart_, forms_;
  std::unique_ptr<VerticalMetrics> metrics_;
};

// What a piece is expected to be: its text, how it is set, whether its
// glyph is the character's vertical form, its advance down the column in ems
// (0: the sum of the glyphs' advances across, for a turned run).
struct Piece {
  std::u32string text;
  Turn turn;
  bool verticalForm = false;
  float advanceEms = 1;
};

struct Case {
  const char* what;
  std::u32string text;
  float columnEms;
  std::vector<std::vector<Piece>> columns;
};

const Piece Up(char32_t c, bool form = false) { return {std::u32string(1, c), Turn::kUpright, form, 1}; }
const Piece Turned(std::u32string text) { return {std::move(text), Turn::kTurned, false, 0}; }
const Piece Across(std::u32string digits) { return {std::move(digits), Turn::kSideBySide, false, 1}; }

std::vector<Piece> Forms(std::u32string_view marks) {
  std::vector<Piece> pieces;
  for (const char32_t c : marks) pieces.push_back(Up(c, true));
  return pieces;
}

// Characters whose glyph a character that texts use more also has, so that
// one copy of the face cannot reach both: an Extension A ideograph, a
// compatibility ideograph (escaped, for editors would normalise it), the
// radical ⼤, the full-width tilde whose glyph the wave dash has.
const std::u32string kBeyondFirstPart = U"\u39B3\uF915\uF98A\u2F24\uFF5E";

const std::vector<Case> kCases = {
    {"ideographs", U"北京市", 10, {{Up(U'北'), Up(U'京'), Up(U'市')}}},
    {"punctuation in vertical forms",
     U"，。、“”‘’（）《》【】：；！？…—",
     40,
     {Forms(U"，。、“”‘’（）《》【】：；！？…—")}},
    // Their forms are the quotation marks'; turned, they look the same.
    {"corner brackets turned", U"「」", 10, {{Turned(U"「"), Turned(U"」")}}},
    {"a Latin run turned, word by word", U"Room A", 10, {{Turned(U"Room "), Turned(U"A")}}},
    {"one digit upright", U"3号", 10, {{Across(U"3"), Up(U'号')}}},
    {"two digits side by side", U"12楼", 10, {{Across(U"12"), Up(U'楼')}}},
    {"four digits turned", U"2024年", 10, {{Turned(U"2024"), Up(U'年')}}},
    {"broken at the column's length", U"一二三四五", 3, {{Up(U'一'), Up(U'二'), Up(U'三')}, {Up(U'四'), Up(U'五')}}},
    {"closing punctuation hangs", U"一二三。四", 3, {{Up(U'一'), Up(U'二'), Up(U'三'), Up(U'。', true)}, {Up(U'四')}}},
    {"never inside a Latin word", U"楼Quillora", 3, {{Up(U'楼')}, {Turned(U"Quillora")}}},
    {"a line feed starts a column", U"甲\n乙", 10, {{Up(U'甲')}, {Up(U'乙')}}},
    {"a mixed address",
     U"海淀区中关村大街27号3单元（东门）",
     12,
     {{Up(U'海'), Up(U'淀'), Up(U'区'), Up(U'中'), Up(U'关'), Up(U'村'), Up(U'大'), Up(U'街'), Across(U"27"), Up(U'号'),
       Across(U"3"), Up(U'单')},
      {Up(U'元'), Up(U'（', true), Up(U'东'), Up(U'门'), Up(U'）', true)}}},
    {"characters beyond the face's first part",
     kBeyondFirstPart,
     10,
     {{Up(kBeyondFirstPart[0]), Up(kBeyondFirstPart[1]), Up(kBeyondFirstPart[2]), Up(kBeyondFirstPart[3]),
       Turned(kBeyondFirstPart.substr(4))}}},
};

TEST(SetInColumns, SetsEachCaseAsTraditionalTypesettingDoes) {
  const Face& face = Face::Installed();
  ASSERT_FALSE(face.map().empty()) << "no Simplified Chinese face installed";
  for (const char32_t c : kBeyondFirstPart) {
    EXPECT_EQ(GlyphIn(face.firstPart(), c), 0u) << std::hex << static_cast<unsigned>(c);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto columns = SetInColumns(c.text, face.map(), face.forms(), face.metrics(), c.columnEms * face.em());
    ASSERT_EQ(columns.size(), c.columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const auto& got = columns[k].pieces;
      const auto& want = c.columns[k];
      ASSERT_EQ(got.size(), want.size()) << "column " << k;
      float top = 0;
      for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(got[i].text == want[i].text);
        EXPECT_EQ(got[i].turn, want[i].turn);
        EXPECT_FLOAT_EQ(got[i].top, top);
        ASSERT_EQ(got[i].glyphs.size(), want[i].text.size());
        float across = 0;
        for (std::size_t g = 0; g < want[i].text.size(); ++g) {
          const char32_t ch = want[i].text[g];
          const std::uint32_t nominal = GlyphIn(face.map(), ch), form = GlyphIn(face.forms(), ch);
          EXPECT_NE(nominal, 0u);
          EXPECT_EQ(form != 0 && form != nominal, want[i].verticalForm);
          EXPECT_EQ(got[i].glyphs[g].glyph, want[i].verticalForm ? form : nominal);
          across += static_cast<float>(face.metrics().AcrossAdvance(nominal));
        }
        EXPECT_FLOAT_EQ(got[i].advance, want[i].advanceEms > 0 ? want[i].advanceEms * face.em() : across);
        if (want[i].turn == Turn::kSideBySide) {
          EXPECT_LE(across * got[i].squeeze, face.em() + 0.5f);
        }
        top += got[i].advance;
      }
      EXPECT_FLOAT_EQ(columns[k].length, top);
    }
  }
}

// Split into the parts of the copies columns are drawn from, each vertical
// form is reached from its character alone in the part that holds it: the
// punctuation typed in the first, the presentation forms that share their
// glyphs (U+FE10 the comma's) in a later one.
TEST(WithVerticalForms, EachFormIsReachedFromItsCharacterAloneInItsPart) {
  const Face& face = Face::Installed();
  ASSERT_FALSE(face.forms().empty());
  const CharacterMap drawn = WithVerticalForms(face.map(), face.forms());
  EXPECT_EQ(drawn.size(), face.map().size());
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
  EXPECT_EQ(GlyphIn(drawn, U'中'), GlyphIn(face.map(), U'中'));
  const std::vector<CharacterMap> parts = SplitSharedGlyphs(drawn, 8);
  ASSERT_GT(parts.size(), 1u);
  for (const auto& [c, glyph] : face.forms()) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    const auto holding = std::find_if(parts.begin(), parts.end(),
                                      [c = c, g = glyph](const CharacterMap& part) { return GlyphIn(part, c) == g; });
    ASSERT_NE(holding, parts.end());
    EXPECT_EQ(std::count_if(holding->begin(), holding->end(), [g = glyph](const auto& e) { return e.second == g; }), 1);
  }
  const std::uint32_t comma = GlyphIn(face.forms(), U'，');
  ASSERT_NE(comma, GlyphIn(face.map(), U'，'));
  EXPECT_EQ(GlyphIn(parts[0], U'，'), comma);
  EXPECT_EQ(GlyphIn(face.map(), U'\uFE10'), comma);
  EXPECT_EQ(GlyphIn(parts[0], U'\uFE10'), 0u);
}

}  // namespace
}  // namespace quillora
