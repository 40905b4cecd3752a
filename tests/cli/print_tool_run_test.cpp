// quillora-print run as a program, against a private CUPS scheduler.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using test::PrivateCups;
using test::RunCommand;

constexpr char kQueue[] = "envelopes";

class PrintToolRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 269, 175);
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = cups.Folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return RunCommand(args, true);
  }

  PrivateCups cups;
  std::string settings;
};

TEST_F(PrintToolRunTest, AddressListIsOneJobWithAPagePerRow) {
  const std::string list = Write("list.csv",
                                 "\xEF\xBB\xBF"
                                 "Name1,Addr1,Postcode1\r\n"
                                 "王五,\"北京市西城区, 3号\",100032\r\n"
                                 "赵六,天津市,\r\n"
                                 "\"Chen \"\"Junior\"\"\",广州市,510000\r\n");
  const auto result = Run({"--csv", list, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("3 envelopes"), std::string::npos);
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Attribute("media"), "Custom.120x220mm");
  const auto pages = test::ReadPdfText(cups.SpooledDocument(jobs[0].id));
  ASSERT_EQ(pages.size(), 3u);
  const auto has = [](const test::PdfPage& page, const std::string& word) {
    for (const auto& w : page.words) {
      if (w.text == word) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(pages[0], "王五"));
  EXPECT_TRUE(has(pages[1], "赵六"));
  EXPECT_TRUE(has(pages[2], "\"Junior\""));
}

TEST_F(PrintToolRunTest, CopiesAndJobOptionsReachTheQueue) {
  const auto result = Run({"--copies", "3", "-O", "media-source=manual", "-O", "output-bin=face-up", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Attribute("copies"), "3");
  EXPECT_EQ(jobs[0].Attribute("media-source"), "manual");
  EXPECT_EQ(jobs[0].Attribute("output-bin"), "face-up");
  EXPECT_EQ(jobs[0].Attribute("media"), "Custom.120x220mm");
}

// Devices and FIFOs are never replaced by a file (a FIFO stands in for
// /dev/null, which a fault here would replace for the whole system).
TEST_F(PrintToolRunTest, OutputOntoWhatIsNotAFileIsRefused) {
  const fs::path fifo = cups.Folder() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = cups.Folder() / "link.pdf";
  fs::create_symlink(fifo, link);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-o", fifo.string(), settings}, {"-o", link.string(), settings}, {"--png", fifo.string(), settings}}) {
    SCOPED_TRACE(args[1]);
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("not a regular file"), std::string::npos) << result.output;
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

TEST_F(PrintToolRunTest, RefusalsAndFailuresPrintNothing) {
  const std::string badRow = Write("bad.csv", "Name1,Addr1,Addr1Up\na,b,30\nc,d,3O\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {"bad number in a row",
       {"--csv", badRow, settings},
       1,
       "bad.csv:3:3: Addr1Up: '3O' is not a number (信封格式有误)"},
      {"bad usage", {"--printer"}, 2, "(see quillora-print --help)"},
      {"unknown destination", {"-P", "nowhere", settings}, 3, "nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  cups.RemoveDefault();
  const auto result = Run({settings});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.output.find("There is no default printer currently selected"), std::string::npos);
  EXPECT_TRUE(cups.Jobs().empty());
}

TEST_F(PrintToolRunTest, PdfOfAListHasAPagePerRow) {
  const std::string list = Write("gb.csv", ToTexts("Name1,Addr1\n甲,北京\n乙,上海\n"));
  const std::string pdf = (cups.Folder() / "list.pdf").string();
  const auto result = Run({"--csv", list, "--pdf", pdf, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto pages = test::ReadPdfText(pdf);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NEAR(pages[0].width * 25.4 / 72, 220, 0.5);
  EXPECT_NEAR(pages[0].height * 25.4 / 72, 120, 0.5);
  EXPECT_TRUE(cups.Jobs().empty());
}

// The tool's own warnings, and the envelope printed all the same.
TEST_F(PrintToolRunTest, WarnsOfMissingCharactersAndItemsPastTheEdge) {
  const auto result = Run({"--set", "Name1=ሀ李", "--set", "Addr1Left=200", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("warning: " + settings + ": Name1: U+1200 (ሀ) is not in the printing font"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("warning: " + settings + ": Addr1 runs "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(" mm past the envelope's right edge"), std::string::npos) << result.output;
  EXPECT_EQ(cups.WaitForCompletedJobs(1).size(), 1u);
}

// Fontconfig offering no font at all: no output is made, and the message
// says what to install.
TEST_F(PrintToolRunTest, WithoutAChineseFontNothingIsMade) {
  const fs::path config = Write(
      "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (cups.Folder() / "no-fonts").string() +
                        "</dir><cachedir>" + (cups.Folder() / "font-cache").string() + "</cachedir></fontconfig>\n");
  fs::create_directory(cups.Folder() / "no-fonts");
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  const std::string pdf = (cups.Folder() / "out.pdf").string(), png = (cups.Folder() / "out.png").string();
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{settings}, {"--pdf", pdf, settings}, {"--png", png, settings}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto result = Run(args);
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find("install the package fonts-noto-cjk"), std::string::npos) << result.output;
  }
  unsetenv("FONTCONFIG_FILE");
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(png));
  EXPECT_TRUE(cups.Jobs().empty());
}

}  // namespace
}  // namespace quillora
