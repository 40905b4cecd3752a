// quillora-print --vertical at positions kept in the settings file or given
// with --vertical-set, run as a program: where its PDF's words lie, read
// back with poppler.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/pdf_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kTolerance = 0.3;  // mm

// The first character of each block, and the characters' em there.
struct Mark {
  const char* text;
  double em;
};
const std::map<std::string, Mark> kFirsts = {{"Recipient", {"北", 5}},
                                             {"Name", {"张", 8}},
                                             {"Sender", {"上", 4}},
                                             {"Postcode", {"1", 5}},
                                             {"SenderPostcode", {"200120", 5}}};

// Millimetres: the word's left, its centre across and its top.
struct Place {
  double left, centre, top;
};

std::map<std::string, Place> Firsts(const std::string& pdf) {
  const auto pages = test::ReadPdfText(pdf);
  EXPECT_EQ(pages.size(), 1u);
  std::map<std::string, Place> found;
  if (pages.empty()) return found;
  for (const auto& [block, mark] : kFirsts) {
    for (const test::PdfWord& word : pages[0].words) {
      if (word.text != mark.text) continue;
      EXPECT_FALSE(found.contains(block)) << mark.text;
      found[block] = {word.xMin * kMmPerPoint, (word.xMin + word.xMax) / 2 * kMmPerPoint, word.yMin * kMmPerPoint};
    }
  }
  EXPECT_EQ(found.size(), kFirsts.size()) << pdf;
  return found;
}

class VerticalPositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto made = Run({"--size", "DL", "--set", "Name1=张三", "--set", "Addr1=北京市海淀区中关村大街", "--set",
                           "Postcode1=100080", "--set", "Name2=李四", "--set", "Addr2=上海市浦东新区世纪大道", "--set",
                           "Postcode2=200120", "--write-settings", settings});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }

  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return test::RunCommand(args, true);
  }

  std::string Path(const char* name) const { return (fs::path(folder.path()) / name).string(); }

  TempFolder folder;
  const std::string settings = Path("dl.ini");
};

// Each block's first character where the kept positions put it: an
// ideograph centred on its em across, and as far down from where the
// automatic positions put it as its Up is (the word's box starts at the
// face's ascent, above the cell); the postcodes moved as far as their
// positions were.
TEST_F(VerticalPositionsTest, KeptPositionsMoveThePrintedBlocks) {
  const std::string automatic = Path("automatic.pdf"), moved = Path("moved.pdf");
  ASSERT_EQ(Run({"--vertical", "--pdf", automatic, settings}).exitCode, 0);
  std::ofstream(settings, std::ios::app) << "[Vertical 220x110]\n"
                                            "RecipientLeft=88\nRecipientUp=45\nRecipientLength=120\n"
                                            "NameLeft=40\nNameUp=70\nNameLength=60\n"
                                            "SenderLeft=15\nSenderUp=150\nSenderLength=45\n"
                                            "PostcodeLeft=14\nPostcodeUp=18\n"
                                            "SenderPostcodeLeft=40\nSenderPostcodeUp=200\n";
  const auto printed = Run({"--vertical", "--pdf", moved, settings});
  ASSERT_EQ(printed.exitCode, 0) << printed.output;

  const auto before = Firsts(automatic), after = Firsts(moved);
  // Automatic Ups: below the stamp's band, the name two ems lower, the
  // sender at 62 % of the height.
  const struct {
    const char* block;
    double left, up, automaticUp;
  } kept[] = {{"Recipient", 88, 45, 35}, {"Name", 40, 70, 45}, {"Sender", 15, 150, 136.4}};
  for (const auto& k : kept) {
    SCOPED_TRACE(k.block);
    const double em = kFirsts.at(k.block).em;
    EXPECT_NEAR(after.at(k.block).centre, k.left + em / 2, kTolerance);
    EXPECT_NEAR(after.at(k.block).top - before.at(k.block).top, k.up - k.automaticUp, kTolerance);
  }
  // Automatic: 10, 10 and 10, 205 (a DL envelope, 5 mm characters).
  const struct {
    const char* block;
    double right, down;
  } postcodes[] = {{"Postcode", 4, 8}, {"SenderPostcode", 30, -5}};
  for (const auto& p : postcodes) {
    SCOPED_TRACE(p.block);
    EXPECT_NEAR(after.at(p.block).left - before.at(p.block).left, p.right, kTolerance);
    EXPECT_NEAR(after.at(p.block).top - before.at(p.block).top, p.down, kTolerance);
  }
}

// --vertical-set moves a block for the run alone; with --write-settings it
// is kept in the new file's section for the size, and prints the same.
TEST_F(VerticalPositionsTest, VerticalSetMovesForTheRunAndWritesTheNewFile) {
  const std::string given = Path("given.pdf"), kept = Path("kept.pdf"), again = Path("again.pdf");
  const auto printed =
      Run({"--vertical", "--vertical-set", "NameLeft=30", "--vertical-set", "nameup=52.5", "--pdf", given, settings});
  ASSERT_EQ(printed.exitCode, 0) << printed.output;
  ASSERT_EQ(Run({"--vertical", "--pdf", again, settings}).exitCode, 0);
  // Automatic: 51 and 45; nothing of the run was kept.
  EXPECT_NEAR(Firsts(given).at("Name").centre, 34, kTolerance);
  EXPECT_NEAR(Firsts(given).at("Name").top - Firsts(again).at("Name").top, 7.5, kTolerance);
  EXPECT_NEAR(Firsts(again).at("Name").centre, 55, kTolerance);

  const std::string written = Path("written.ini");
  const auto made = Run({"--vertical", "--vertical-set", "NameLeft=30", "--vertical-set", "NameUp=52.5",
                         "--write-settings", written, settings});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::ifstream in(written);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("[Vertical 220x110]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("NameLeft=30\n"), std::string::npos) << text;
  ASSERT_EQ(Run({"--vertical", "--pdf", kept, written}).exitCode, 0);
  const auto fromFile = Firsts(kept), fromRun = Firsts(given);
  for (const auto& [block, mark] : kFirsts) {
    SCOPED_TRACE(block);
    EXPECT_NEAR(fromFile.at(block).left, fromRun.at(block).left, 0.05);
    EXPECT_NEAR(fromFile.at(block).top, fromRun.at(block).top, 0.05);
  }
}

// A kept value that cannot be used, or one given off the envelope, prints
// nothing and says which; a key of no position is bad usage.
TEST_F(VerticalPositionsTest, BadPositionsAreRefused) {
  const std::string pdf = Path("refused.pdf");
  std::ofstream(settings, std::ios::app) << "[Vertical 220x110]\nSenderUp=-4\n";
  const auto stored = Run({"--vertical", "--pdf", pdf, settings});
  EXPECT_EQ(stored.exitCode, 1) << stored.output;
  EXPECT_NE(stored.output.find(settings + " [Vertical 220x110] SenderUp lies off the 110 x 220 mm envelope: -4"),
            std::string::npos)
      << stored.output;
  EXPECT_FALSE(fs::exists(pdf));
  // Across, the section is not read.
  EXPECT_EQ(Run({"--pdf", pdf, settings}).exitCode, 0);
  fs::remove(pdf);

  const auto other = Path("other.ini");
  ASSERT_EQ(Run({"--size", "DL", "--set", "Addr1=北京", "--write-settings", other}).exitCode, 0);
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  } cases[] = {
      {{"--vertical", "--vertical-set", "NameLeft=120"}, 1, "NameLeft at 120 mm lies off the 110 x 220 mm envelope"},
      {{"--vertical", "--vertical-set", "NameLength=300"}, 1, "NameLength at 300 mm lies off"},
      {{"--vertical", "--vertical-set", "Addr1Left=3"}, 2, "--vertical-set takes KEY=MM"},
      {{"--vertical", "--vertical-set", "NameLeft=3,5"}, 2, "--vertical-set takes KEY=MM"},
      {{"--vertical-set", "NameLeft=30"}, 2, "--vertical-set goes with --vertical"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--pdf", pdf, other});
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(pdf));
  }
}

}  // namespace
}  // namespace quillora
