/*
 * Checks that the preview reads as shown by default and that saving it shown leaves a file without
 * the key unchanged. Once hidden, it is kept as Preview=0 or Preview=1 under [Window], with the
 * fields unaffected.
 */
#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

TEST(WindowPreviewSetting, ShownUnlessHiddenKeptInTheWindowsSection) {
  const TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  const EnvelopeFields fields = test::StandardEnvelope();
  SaveSettings(path, fields, 269, 175);
  const std::string before = ReadFile(path);
  EXPECT_TRUE(ReadSettings(path)->previewShown);

  // Shown, as by default, adds nothing.
  SaveSettings(path, fields, 269, 175, {.previewShown = true});
  EXPECT_EQ(ReadFile(path), before);

  const struct {
    bool shown;
    const char* section;
  } cases[] = {{false, "[Window]\nPreview=0\n"}, {true, "[Window]\nPreview=1\n"}, {false, "[Window]\nPreview=0\n"}};
  // Once the key exists, saving the preview as shown writes Preview=1 rather than dropping the
  // line.
  for (const auto& c : cases) {
    SaveSettings(path, fields, 269, 175, {.previewShown = c.shown});
    EXPECT_EQ(ReadFile(path), before + c.section);
    EXPECT_EQ(ReadSettings(path)->previewShown, c.shown);
    EXPECT_EQ(ReadSettings(path)->fields, fields);
  }
}

}  // namespace
}  // namespace quillora
