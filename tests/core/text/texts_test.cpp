#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/texts.h"

namespace quillora {
namespace {

TEST(Texts, GbBytesRoundTripThroughUtf8) {
  // 收 is CA D5 in GB2312; 𠀀 lies beyond GB2312 and GBK and takes four bytes.
  EXPECT_EQ(ToTexts("收"), "\xCA\xD5");
  EXPECT_EQ(FromTexts("\xCA\xD5"), "收");
  for (const char* utf8 : {"", "abc", "北京市海淀区", "　　收", "𠀀", "a=b;[c]\"d\""}) {
    EXPECT_EQ(FromTexts(ToTexts(utf8)), utf8);
  }
  EXPECT_EQ(ToTexts("𠀀").size(), 4u);
}

TEST(Texts, MalformedBytesDoNotStopConversion) {
  EXPECT_EQ(FromTexts("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(FromTexts("a\xC9"), "a\xEF\xBF\xBD");  // lead byte cut off at the end
  EXPECT_EQ(ToTexts("a\xFF"
                    "b"),
            "a\x84\x31\xA4\x37"
            "b");  // U+FFFD
  EXPECT_EQ(ToTexts("a\xE4\xB8"), "a\x84\x31\xA4\x37\x84\x31\xA4\x37");
}

TEST(Texts, CharacterBoundaries) {
  const Texts mixed = ToTexts("1收𠀀z");
  EXPECT_EQ(CharSize(mixed, 0), 1u);
  EXPECT_EQ(CharSize(mixed, 1), 2u);
  EXPECT_EQ(CharSize(mixed, 3), 4u);
  EXPECT_EQ(CharSize(mixed, 7), 1u);
  EXPECT_EQ(CharSize("\xC9", 0), 1u);
}

TEST(TextEncoding, TellsUtf8FromGb) {
  constexpr auto kGb = TextEncoding::Gb18030;
  constexpr auto kUtf8 = TextEncoding::Utf8;
  const struct {
    std::string text;
    TextEncoding encoding;
  } cases[] = {
      {"", kGb},
      {"[Config]\nName1=abc\n", kGb},  // ASCII reads alike either way: new files are GB
      {"\xEF\xBB\xBF[Config]\nName1=abc\n", kUtf8},
      {"\xEF\xBB\xBF" + ToTexts("张三"), kUtf8},  // the mark decides, even over text that is no UTF-8
      {"Name1=北京市海淀区", kUtf8},
      {"Name1=José 北京", kUtf8},
      {"Name1=𠀀", kUtf8},
      {"Name1=" + ToTexts("北京市海淀区"), kGb},
      {"Name1=" + ToTexts("𠀀"), kGb},
      {"Name1=中" + ToTexts("张"), kGb},  // UTF-8 and GB mixed: not UTF-8
      // GB2312 that is well-formed UTF-8 too: pairs C2-DF A1-BF read as
      // characters below U+0800, this chain as the ideographs 塰塰, which
      // GB2312 lacks.
      {"Name1=\xC4\xA3\xC9\xA8", kGb},
      {"Name1=\xE5\xA1\xB0\xE5\xA1\xB0", kGb},
      // UTF-8 whose bytes read as GB2312 too, its characters all in GB2312.
      {"Name1=件缺", kUtf8},
      {"Name1=·件缺", kUtf8},
      // Well-formed UTF-8 only in what no text holds: a C1 control, private
      // use, an unassigned plane.
      {"Name1=\xC2\x85中", kGb},
      {"Name1=\xEE\x80\x80中", kGb},
      {"Name1=\xF2\xA2\xA8\xBF中", kGb},
      // Latin, Greek or Cyrillic alone are two-byte UTF-8 that GB2312 text
      // forms as well; GB is kept.
      {"Name1=Müller", kGb},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectEncoding(c.text), c.encoding) << FromTexts(c.text);
}

// Every GB2312 ideograph (levels 1 and 2) and punctuation mark, in UTF-8.
std::vector<std::string> Gb2312Characters(unsigned char firstRow, unsigned char lastRow) {
  std::vector<std::string> characters;
  for (unsigned lead = firstRow; lead <= lastRow; ++lead) {
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      const std::string gb{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = FromTexts(gb);
      // Cells GB2312 leaves empty: U+FFFD or private use in GB18030.
      if (utf8 == "\xEF\xBF\xBD" || utf8.starts_with("\xEE") || (utf8.starts_with("\xEF") && utf8[1] <= '\xA3'))
        continue;
      if (lead == 0xD7 && trail > 0xF9) continue;
      characters.push_back(utf8);
    }
  }
  return characters;
}

TEST(TextEncoding, GeneratedAddressesAreToldApartInBothEncodings) {
  const std::vector<std::string> hanzi = Gb2312Characters(0xB0, 0xF7);
  const std::vector<std::string> marks = {"，", "、", "（", "）", "－", "·", "—", "“", "”", "＃", "１", "２", "３"};
  const std::vector<std::string> beyondGb2312 = {"𠀀", "𪚥", "喆", "堃", "䶮", "€"};  // GB18030 only, some four-byte
  ASSERT_EQ(hanzi.size(), 6763u);
  std::mt19937 random(10);
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  const auto word = [&](int min, int max) {
    std::string text;
    for (int n = min + static_cast<int>(random() % (max - min + 1)); n > 0; --n) {
      text += random() % 50 == 0 ? pick(beyondGb2312) : pick(hanzi);
    }
    return text;
  };
  const auto number = [&](int digits) {
    std::string text;
    for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  const auto address = [&] {
    std::string text = word(2, 3) + "省" + word(2, 3) + "市" + word(2, 3) + "区" + word(2, 4) + "路" +
                       number(1 + static_cast<int>(random() % 3)) + "号";
    if (random() % 2) text += pick(marks) + word(2, 6) + number(2) + "室";
    return text;
  };
  std::vector<std::string> mistaken;
  constexpr int kAddresses = 3000;
  for (int i = 0; i < kAddresses; ++i) {
    const std::string utf8 = "[Config]\nName1=" + word(2, 3) + "\nAddr1=" + address() + "\nPostcode1=" + number(6) +
                             "\nName2=" + word(2, 3) + "\nAddr2=" + address() + "\nPostcode2=" + number(6) + "\n";
    const Texts gb = ToTexts(utf8);
    ASSERT_EQ(FromTexts(gb), utf8);
    if (DetectEncoding(gb) != TextEncoding::Gb18030) mistaken.push_back("GB18030 taken for UTF-8:\n" + utf8);
    if (DetectEncoding(utf8) != TextEncoding::Utf8) mistaken.push_back("UTF-8 taken for GB18030:\n" + utf8);
  }
  EXPECT_EQ(mistaken.size(), 0u) << "of " << kAddresses << " addresses in each encoding; first:\n"
                                 << (mistaken.empty() ? "" : mistaken.front());
}

}  // namespace
}  // namespace quillora
