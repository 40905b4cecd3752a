/*
 * Tests TextConverter, whose constructor takes the target charset first and the source second. An
 * unknown charset throws. Convert reports how many input bytes converted and why it stopped.
 * ConvertAll hands each spot that fails to convert to a callback, which writes a replacement and
 * returns how many bytes to skip.
 */
#include "core/text/text_converter.h"

#include <gtest/gtest.h>

#include "core/base/exception.h"

namespace quillora {
namespace {

TEST(TextConverter, AConversionIconvLacksIsAnException) {
  EXPECT_THROW(TextConverter("GB18030", "NO-SUCH-CHARSET"), Exception);
  EXPECT_FALSE(TextConverter::IfAvailable("NO-SUCH-CHARSET", "UTF-8"));
  EXPECT_TRUE(TextConverter::IfAvailable("GB18030", "UTF-8"));
}

TEST(TextConverter, StopsWhereTheInputStopsConverting) {
  using Stop = TextConverter::Stop;
  std::string north;  // more than one buffer of output
  // Each B1 B1 pair is 北, three UTF-8 bytes, so 10000 GB bytes give 15000 bytes of output.
  for (int i = 0; i < 5000; ++i) north += "北";
  const struct {
    const char* name;
    std::string gb;
    std::size_t converted;
    Stop stop;
    std::string utf8;
  } cases[] = {
      {"all of it", "a\xB1\xB1", 3, Stop::kEnd, "a北"},
      {"a byte no sequence starts with", "a\x80z", 1, Stop::kInvalid, "a"},
      {"a pair cut by the end", "a\xB1", 1, Stop::kIncomplete, "a"},
      {"a four-byte character cut", "\xB1\xB1\x81\x30\x81", 2, Stop::kIncomplete, "北"},
      {"a long text", std::string(10000, '\xB1'), 10000, Stop::kEnd, north},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextConverter converter("UTF-8", "GB18030");
    std::string out;
    const TextConverter::Progress progress = converter.Convert(c.gb, &out);
    EXPECT_EQ(progress.converted, c.converted);
    EXPECT_EQ(progress.stop, c.stop);
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(TextConverter, ReplacesWhatDoesNotConvertAndGoesOn) {
  TextConverter converter("ASCII", "UTF-8");
  const auto dropTwo = [](std::string_view, std::string& out) {
    out += '?';
    return std::size_t{2};
  };
  // Each failing spot becomes ? and conversion goes on two bytes later, so the two-byte é costs
  // one mark.
  EXPECT_EQ(converter.ConvertAll("a\xC3\xA9z\xC3", dropTwo), "a?z?");
  EXPECT_TRUE(converter.Converts("plain"));
  EXPECT_FALSE(converter.Converts("caf\xC3\xA9"));
}

}  // namespace
}  // namespace quillora
