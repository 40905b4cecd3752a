// data/samples holds a settings file for every standard envelope size, with
// the positions that the automatic margins command fills in. Run with
// QUILLORA_WRITE_SAMPLES=1 to write them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/envelope/auto_margins.h"
#include "core/envelope/envelope_sizes.h"
#include "core/settings/profile_file.h"
#include "core/settings/settings.h"
#include "core/text/number_conversion.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// What a sample holds: a comment naming the size, then the eighteen fields
// as the program writes them; no position, so that the window opens at its
// default place.
std::string Sample(const EnvelopeSize& size, const std::string& scratch) {
  const std::string length = std::to_string(size.length), width = std::to_string(size.width);
  WriteFile(scratch, "; " + std::string(size.name) + " " + length + " x " + width + " " +
                         ToTexts("毫米信封：位置由“自动设置边距”算出。复制一份，填上收信人和发信人。") + "\n");
  EnvelopeFields fields;
  fields.EnvelopeLength = length;
  fields.EnvelopeWidth = width;
  AutoMarginsCommand(fields, [](const Texts& message) { ADD_FAILURE() << FromTexts(message); });
  ProfileFile ini(scratch);
  for (const FieldKey& field : kFieldKeys) ini.WriteString(kSettingsSection, field.key, fields.*field.member);
  ini.Save();
  return ReadFile(scratch);
}

TEST(SampleSettings, AreTheAutomaticMarginsOfEveryStandardSize) {
  if (DecimalSeparator() != ".") GTEST_SKIP() << "the samples are written with a full stop";
  const bool write = std::getenv("QUILLORA_WRITE_SAMPLES") != nullptr;
  TempFolder folder;
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    SCOPED_TRACE(size.name);
    const std::string path = std::string(QUILLORA_SAMPLES) + "/" + std::string(size.name) + ".ini";
    const std::string expected = Sample(size, folder.Path("scratch.ini"));
    if (write) WriteFile(path, expected);
    EXPECT_EQ(ReadFile(path), expected);
    const auto stored = ReadSettings(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fields.EnvelopeLength, std::to_string(size.length));
    EXPECT_EQ(stored->position, SavedPosition{});
  }
}

}  // namespace
}  // namespace quillora
