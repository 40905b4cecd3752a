/*
 * Tests the settings store through ReadSettings, SaveSettings, LoadSettings and PlaceWindow.
 * Hostile values must round-trip byte for byte, and a hand-edited CRLF file must load and be kept
 * by a save that adds only its missing key. Position keys must parse as whole ints, and saved
 * window places must be brought onto screens. Each file test writes into a TempFolder and compares
 * exact bytes afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "core/exception.h"
#include "core/settings.h"
#include "core/texts.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// On a 1024 x 768 screen this window's default place is (1024 - 628) / 2 = 198 across and (768 -
// 326) / 3 = 147 down.
constexpr PixelSize kWindow{628, 326};
const std::vector<ScreenRect> kScreens{{0, 0, 1024, 768}};

// A missing result counts as a failure, and the test goes on with default StoredSettings.
StoredSettings Read(const std::string& path) {
  auto stored = ReadSettings(path);
  EXPECT_TRUE(stored) << path;
  return stored.value_or(StoredSettings{});
}

// Splits on LF only, so CRs stay at line ends and a final LF adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Settings, HostileTextsComeBackByteForByte) {
  const std::vector<Texts> hostile = {
      " lead", "trail ", "  both  ", "\tTab\t", " ", "", "a=b=c", "=", ";comment", "#hash", "\"quoted\"", "\"",
      "'single'", "\"open", "close\"", "[Config]", "line\rbreak", "line\nbreak", "crlf\r\n", "\r\nName1=evil",
      "\nFormLeft=9999", ToTexts("北京市海淀区"), ToTexts("𠀀𪚥"), ToTexts(" 收 "), "C:\\dir\\", "\\", "\\\"",
      "\\n", "\\r\\0", "\"\\\"\"", "\x81\x5C", "abc",
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Each round shifts the values by one field, so every field holds every value once over all
  // rounds.
  for (std::size_t round = 0; round < hostile.size(); ++round) {
    EnvelopeFields fields;
    for (std::size_t i = 0; i < kFieldKeys.size(); ++i) fields.*kFieldKeys[i].member = hostile[(round + i) % hostile.size()];
    SaveSettings(path, fields, -5, 40);

    const StoredSettings stored = Read(path);
    EXPECT_EQ(stored.fields, fields) << "round " << round;
    EXPECT_EQ(stored.position, (SavedPosition{-5, 40}));
    const auto lines = Lines(ReadFile(path));
    // 21 lines is the header, one per field key, then FormLeft and FormTop, so no CR or LF in a
    // value started a line of its own.
    ASSERT_EQ(lines.size(), 21u) << "round " << round;
    for (std::size_t i = 0; i < kFieldKeys.size(); ++i) EXPECT_TRUE(lines[i + 1].starts_with(std::string(kFieldKeys[i].key) + "="));
  }
}

// As the original program leaves it, edited by hand: CRLF, GB2312, names in
// other letter case, a comment, another section, one key missing.
const Texts kOriginal = "; " + ToTexts("信封打印") + "\r\n" +
                        "[config]\r\n"
                        "name1=" + ToTexts("张三") + "\r\n" +
                        "ADDR1=" + ToTexts("北京市海淀区中关村大街1号") + "\r\n" +
                        "Postcode1=100080\r\n"
                        "Name2=" + ToTexts("李四") + "\r\n" +
                        "Addr2=" + ToTexts("上海市浦东新区世纪大道100号") + "\r\n" +
                        "Postcode2=200120\r\n"
                        "EnvelopeLength=220\r\n"
                        "EnvelopeWidth=110\r\n"
                        "Postcode1Left=12\r\n"
                        "Postcode1Up=10\r\n"
                        "Postcode1Gap=8.5\r\n"
                        "Postcode1Height=abc\r\n"
                        "Addr1Left=20\r\n"
                        "Addr1Up=30\r\n"
                        "Addr2Left=100\r\n"
                        "Addr2Up=80\r\n"
                        "Postcode2Left=150\r\n"
                        "formleft=300\r\n"
                        "FormTop=-20\r\n"
                        "\r\n"
                        "[Printer]\r\n"
                        "Name1=not a field\r\n";

TEST(Settings, FileOfTheOriginalProgramLoadsAndIsKeptBySave) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, kOriginal);

  const StoredSettings loaded = Read(path);
  // The last, empty value is Postcode2Up, which the file lacks; Name1 under [Printer] is ignored.
  const EnvelopeFields expected{
      ToTexts("张三"), ToTexts("北京市海淀区中关村大街1号"), "100080", ToTexts("李四"), ToTexts("上海市浦东新区世纪大道100号"),
      "200120", "220", "110", "12", "10", "8.5", "abc", "20", "30", "100", "80", "150", "",
  };
  EXPECT_EQ(loaded.fields, expected);
  EXPECT_EQ(loaded.position, (SavedPosition{300, -20}));  // as saved; placing it is the window's

  // Saving at the file's own position may only add the missing key, keeping letter case, comment,
  // CRLF ends and the other section.
  SaveSettings(path, loaded.fields, 300, -20);
  Texts withMissingKey = kOriginal;
  // Adding 2 places the new line after FormTop's CRLF, before the blank line, so it stays in
  // [config].
  withMissingKey.insert(withMissingKey.find("\r\n\r\n[Printer]") + 2, "Postcode2Up=\r\n");
  EXPECT_EQ(ReadFile(path), withMissingKey);
}

TEST(Settings, FirstRunLoadsNothingAndSaveCreatesTheFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  std::filesystem::create_directory(folder.Path("folder.ini"));
  for (const std::string& missing : {path, folder.Path("folder.ini")}) {
    EXPECT_EQ(ReadSettings(missing), std::nullopt);
    // The older call, still used by quillora-print, changes nothing either.
    EnvelopeFields fields;
    fields.Name1 = "kept";
    WindowPosition position{269, 175};
    // Although a screen size, window size and screens are passed, with nothing read the position
    // is not replaced by a default place.
    LoadSettings(missing, fields, position, {1024, 768}, kWindow, kScreens);
    EXPECT_EQ(fields.Name1, "kept");
    EXPECT_EQ(position, (WindowPosition{269, 175}));
  }

  SaveSettings(path, EnvelopeFields{}, 269, 175);
  EXPECT_EQ(ReadFile(path),
            "[Config]\nName1=\nAddr1=\nPostcode1=\nName2=\nAddr2=\nPostcode2=\nEnvelopeLength=\nEnvelopeWidth=\n"
            "Postcode1Left=\nPostcode1Up=\nPostcode1Gap=\nPostcode1Height=\nAddr1Left=\nAddr1Up=\nAddr2Left=\n"
            "Addr2Up=\nPostcode2Left=\nPostcode2Up=\nFormLeft=269\nFormTop=175\n");
}

// Decimal or hex after 0x, $ or x is read. Trailing text, an empty value or a number past int
// range leaves that half unset, and the keys count only under [Config].
TEST(Settings, PositionIsReadAsAWholeNumberOrNotAtAll) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  const struct {
    std::string file;
    SavedPosition position;
  } cases[] = {
      {"", {}},
      {"[Config]\n", {}},
      {"[Other]\nFormLeft=1\n", {}},
      {"[Config]\nFormLeft=-20\nFormTop=0x10\n", {-20, 16}},
      {"[Config]\nFormLeft=$10\nFormTop=x10\n", {16, 16}},
      {"[Config]\nFormLeft=12px\nFormTop=\n", {}},
      {"[Config]\nFormTop=7\n", {std::nullopt, 7}},
      {"[Config]\nFormLeft=2147483648\nFormTop=0x100000000\n", {}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.file);
    const StoredSettings stored = Read(path);
    EXPECT_EQ(stored.position, c.position) << c.file;
    EXPECT_EQ(stored.fields, EnvelopeFields{}) << c.file;
  }
}

// The window is centred across and a third of the way down: (1024 - 326) / 3 = 232.67 gives 232,
// (601 - 628) / 2 = -13.5 gives -13, and a saved left of 500 is held to 396.
TEST(Settings, MissingPositionTakesTheDefaultPlace) {
  const struct {
    ScreenRect primary;
    SavedPosition saved;
    WindowPosition position;
  } cases[] = {
      {{0, 0, 1024, 768}, {}, {198, 147}},
      {{0, 0, 1280, 1024}, {}, {326, 232}},     // 232.67 cut
      {{0, 0, 601, 768}, {}, {-13, 147}},       // -13.5 cut toward zero; left as it is
      {{0, 0, 1024, 768}, {500, {}}, {396, 147}},  // the saved half still has to fit
      {{0, 0, 1024, 768}, {{}, 5}, {198, 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceWindow(c.saved, kWindow, std::span(&c.primary, 1)), c.position) << c.primary.width;
  }
}

// Two screens side by side, the second one higher and larger; a third above
// the first, overlapping nothing.
TEST(Settings, SavedPlaceIsBroughtWhollyOntoTheScreenItOverlapsMost) {
  const std::vector<ScreenRect> two{{0, 0, 1024, 768}, {1024, -100, 1280, 1024}};
  const std::vector<ScreenRect> small{{0, 0, 600, 300}};
  const struct {
    const char* what;
    WindowPosition saved;
    std::vector<ScreenRect> screens;
    WindowPosition position;
  } cases[] = {
      {"wholly on", {100, 50}, kScreens, {100, 50}},
      {"filling the screen", {396, 442}, kScreens, {396, 442}},
      {"partly left", {-300, 100}, kScreens, {0, 100}},
      {"partly above", {300, -20}, kScreens, {300, 0}},
      {"partly right and below", {1000, 760}, kScreens, {396, 442}},
      {"one pixel on", {-627, 100}, kScreens, {0, 100}},
      {"touching the edge is off", {-628, 100}, kScreens, {198, 147}},
      {"wholly below", {100, 768}, kScreens, {198, 147}},
      {"far away", {5000, 5000}, kScreens, {198, 147}},
      {"at the ends of int", {INT_MAX, INT_MAX}, two, {198, 147}},
      {"at the other ends", {INT_MIN, INT_MIN}, two, {198, 147}},
      {"on the second screen", {1500, 500}, two, {1500, 500}},
      {"across both, more on the first", {700, 100}, two, {396, 100}},
      {"across both, more on the second", {800, 100}, two, {1024, 100}},
      {"below the second screen's bottom", {1500, 800}, two, {1500, 598}},
      {"beside the first, above the second", {1500, -300}, two, {1500, -100}},
      {"off both", {1500, 924}, two, {198, 147}},
      {"larger than the screen: top-left kept on", {-50, -50}, small, {0, 0}},
      {"larger than the screen, from the right", {500, 200}, small, {0, 0}},
      {"no screens known", {5000, 5000}, {}, {5000, 5000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceWindow({c.saved.left, c.saved.top}, kWindow, c.screens), c.position) << c.what;
  }
}

// A regular file stands where the parent folder should be, so the message ends in the system's
// "Not a directory" text, and that file keeps its bytes.
TEST(Settings, SaveFailureNamesThePath) {
  TempFolder folder;
  WriteFile(folder.Path("file"), "a file");
  const std::string path = folder.Path("file/QLR0.ini");
  try {
    SaveSettings(path, EnvelopeFields{}, 0, 0);
    ADD_FAILURE() << "no failure raised";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": Not a directory");
  }
  EXPECT_EQ(ReadFile(folder.Path("file")), "a file");
}

}  // namespace
}  // namespace quillora
