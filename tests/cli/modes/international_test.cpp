// quillora-print --international, run as a program: the PDF's words and
// where they lie, read back with poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "fonts/latin_faces.h"
#include "support/pdf_text.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
// About 0.3528 mm per point, so a 220 mm page is about 623.6 points wide.
constexpr double kMmPerPoint = 25.4 / 72;

// The page's words joined into lines: words whose tops lie within a
// millimetre, left to right, top to bottom; each with its left edge.
struct PdfLine {
  // Both in millimetres: left is the leftmost word's xMin, top is that word's yMin.
  double left = 0, top = 0;
  std::string text;
};

std::vector<PdfLine> Lines(const test::PdfPage& page) {
  std::vector<test::PdfWord> words = page.words;
  // Sorting by bottom edge first makes rows form from top to bottom.
  std::sort(words.begin(), words.end(), [](const test::PdfWord& a, const test::PdfWord& b) { return a.yMax < b.yMax; });
  // The Latin and the Chinese face have other ascents: a line's words share
  // their bottoms, not their tops.
  std::vector<std::vector<test::PdfWord>> rows;
  for (const test::PdfWord& w : words) {
    // Each word is compared with the row's first word: bottoms within 1 mm and left edges less
    // than 60 mm apart mean the same line.
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const std::vector<test::PdfWord>& row) {
      // The sender's and the recipient's blocks are far apart across.
      return std::abs(row.front().yMax - w.yMax) * kMmPerPoint <= 1 &&
             std::abs(row.front().xMin - w.xMin) * kMmPerPoint < 60;
    });
    if (same == rows.end()) {
      rows.push_back({w});
    } else {
      same->push_back(w);
    }
  }
  std::vector<PdfLine> lines;
  for (auto& row : rows) {
    // Words in a row are put left to right so line.left comes from the leftmost word.
    std::sort(row.begin(), row.end(), [](const test::PdfWord& a, const test::PdfWord& b) { return a.xMin < b.xMin; });
    PdfLine line{row.front().xMin * kMmPerPoint, row.front().yMin * kMmPerPoint, {}};
    // Words are joined with one space each, so "Beijing", "中关村" and "100080" give "Beijing 中关村
    // 100080".
    for (const test::PdfWord& w : row) line.text += (line.text.empty() ? "" : " ") + w.text;
    lines.push_back(line);
  }
  return lines;
}

class InternationalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = (fs::path(folder.path()) / "abroad.ini").string();
    // Writes a DL settings file that every test in this fixture prints with.
    const auto made = Run({"--size", "DL", "--write-settings", settings});
    ASSERT_EQ(made.exitCode, 0) << made.output;
  }

  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return test::RunCommand(args, true);
  }

  TempFolder folder;
  std::string settings;
  // Declared after folder so that folder is built before pdf's initialiser calls folder.path().
  std::string pdf = (fs::path(folder.path()) / "abroad.pdf").string();
};

TEST_F(InternationalTest, RecipientLinesEndWithTheCountryAndTheSenderIsAtTheTopLeft) {
  const auto result = Run({"--international", "--country", "United Kingdom", "--set", "Name1=Ms Jane Smith", "--set",
                           "Addr1=10 Downing Street, London", "--set", "Postcode1=SW1A 2AA", "--set", "Name2=Zhang San",
                           "--set", "Addr2=1 Zhongguancun Street, Beijing 中关村", "--set", "Postcode2=100080",
                           "--no-notice", "--pdf", pdf, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto pages = test::ReadPdfText(pdf);
  ASSERT_EQ(pages.size(), 1u);
  // A DL envelope is 220 mm wide.
  EXPECT_NEAR(pages[0].width * kMmPerPoint, 220, 0.5);
  const std::vector<PdfLine> lines = Lines(pages[0]);
  std::vector<std::string> sender, recipient;
  // Lines starting left of 50 mm are the sender's, all others the recipient's.
  for (const PdfLine& line : lines) (line.left < 50 ? sender : recipient).push_back(line.text);
  EXPECT_EQ(sender, (std::vector<std::string>{"Zhang San", "1 Zhongguancun Street", "Beijing 中关村 100080", "CHINA"}));
  // The postcode on the town's line, not spread over boxes; the country alone, last.
  EXPECT_EQ(recipient,
            (std::vector<std::string>{"Ms Jane Smith", "10 Downing Street", "London SW1A 2AA", "UNITED KINGDOM"}));
  for (const PdfLine& line : lines) {
    SCOPED_TRACE(line.text);
    if (line.left < 50) {
      // The sender's lines start about 10 mm from the left edge and lie above 35 mm.
      EXPECT_NEAR(line.left, 10, 1);
      EXPECT_LT(line.top, 35);
    } else {
      // The recipient's lines start about 88 mm from the left edge and lie between 40 mm and 90
      // mm, that is 20 mm above the bottom of the 110 mm tall DL envelope.
      EXPECT_NEAR(line.left, 88, 1);
      EXPECT_GT(line.top, 40);
      EXPECT_LT(line.top, 110 - 20);
    }
  }

  // The Latin letters in a Latin serif face, the Chinese in the Song face.
  const auto latin = LatinSerifFaces();
  // Without an installed Latin serif face there is no face name to look for in the PDF.
  if (latin.empty()) GTEST_SKIP() << "no Latin serif face installed";
  const auto fonts = test::RunCommand({"pdffonts", pdf}, true);
  ASSERT_EQ(fonts.exitCode, 0) << fonts.output;
  EXPECT_NE(fonts.output.find(latin.front().postscriptName), std::string::npos) << fonts.output;
  // The Chinese text should be embedded in a font that pdffonts reports as CJK.
  EXPECT_NE(fonts.output.find("CJK"), std::string::npos) << fonts.output;
}

TEST_F(InternationalTest, ListWithACountryColumnPrintsEachRowsCountry) {
  const std::string list = (fs::path(folder.path()) / "abroad.csv").string();
  // The country column is headed 国家 here and "Country" in the refused list below; both names are
  // accepted.
  std::ofstream(list, std::ios::binary) << "Name1,Addr1,Postcode1,国家\r\n"
                                           "Mr John Doe,\"350 Fifth Avenue, New York NY\",10118,United States\r\n"
                                           "Mme Anne Roy,\"1 rue de Rivoli, Paris\",75001,France\r\n";
  const auto result = Run({"--international", "--csv", list, "--pdf", pdf, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // A postcode abroad is not held to China's six digits.
  EXPECT_EQ(result.output.find("warning"), std::string::npos) << result.output;
  const auto pages = test::ReadPdfText(pdf);
  ASSERT_EQ(pages.size(), 2u);
  const std::map<std::size_t, std::vector<std::string>> expected = {
      {0, {"Mr John Doe", "350 Fifth Avenue", "New York NY 10118", "UNITED STATES"}},
      {1, {"Mme Anne Roy", "1 rue de Rivoli", "Paris 75001", "FRANCE"}},
  };
  for (const auto& [page, texts] : expected) {
    std::vector<std::string> recipient;
    for (const PdfLine& line : Lines(pages[page])) {
      // The recipient's lines only: right of 50 mm and above 95 mm.
      if (line.left > 50 && line.top < 95) recipient.push_back(line.text);
    }
    EXPECT_EQ(recipient, texts) << page;
  }

  // A row without its country is named, and nothing prints.
  std::ofstream(list, std::ios::binary | std::ios::trunc) << "Name1,Addr1,Country\r\nA,B,Chile\r\nC,D,\r\n";
  const auto refused = Run({"--international", "--csv", list, "--pdf", pdf, settings});
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  // Row 3, column 3 is the empty country of "C,D,"; the exit status 1 means nothing printed.
  EXPECT_NE(refused.output.find("abroad.csv:3:3"), std::string::npos) << refused.output;
}

TEST_F(InternationalTest, CountryGoesWithInternationalAndTheSizesAreTheInternationalOnes) {
  const auto alone = Run({"--country", "France", "--pdf", pdf, settings});
  // Exit status 2 is a usage error: --country without --international.
  EXPECT_EQ(alone.exitCode, 2) << alone.output;
  EXPECT_NE(alone.output.find("--international"), std::string::npos) << alone.output;

  const auto zl =
      Run({"--international", "--country", "France", "--size", "ZL", "--set", "Addr1=Paris", "--pdf", pdf, settings});
  EXPECT_EQ(zl.exitCode, 1) << zl.output;
  // ZL is refused because international mail takes only the C6, DL, C5 and C4 sizes.
  EXPECT_NE(zl.output.find("C6, DL, C5 or C4"), std::string::npos) << zl.output;

  const auto noCountry = Run({"--international", "--set", "Addr1=Paris", "--pdf", pdf, settings});
  EXPECT_EQ(noCountry.exitCode, 1) << noCountry.output;
  // With --international but no country, the missing Country field is named.
  EXPECT_NE(noCountry.output.find("Country"), std::string::npos) << noCountry.output;

  // Stationery written top to bottom is addressed at home.
  const auto down = Run({"--international", "--country", "France", "--vertical", "--pdf", pdf, settings});
  EXPECT_EQ(down.exitCode, 2) << down.output;
  EXPECT_NE(down.output.find("--vertical and --international"), std::string::npos) << down.output;
  // SetUp never makes the PDF, and every run above failed, so no file may exist.
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace quillora
