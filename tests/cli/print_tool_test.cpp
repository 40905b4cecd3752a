/*
 * Runs quillora-print's command-line entry through test::PrintToolFixture. Run takes the argument
 * list and returns the exit status, and the fixture keeps what the run wrote (out_, err_) and what
 * it made: recorded printer jobs_, outputs_ with their destination and follow-up, and previews_.
 * Tests steer a run through the fixture's hooks: check_ stands in for the envelope check,
 * previewFailure_ is called while previews are made and may throw, and failingJob_ names the
 * zero-based job whose printing fails. The cases cover usage errors, refused input, lists and
 * spreadsheets, row choice and job splitting, printer options, previews and messages, and they
 * check that help, man page and version text agree with the program's tables.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <new>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "cli/options/option_table.h"
#include "cli/print_tool.h"
#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/envelope_sizes.h"
#include "core/envelope/vertical_layout.h"
#include "core/files/atomic_file.h"
#include "core/settings/settings.h"
#include "core/text/excerpt.h"
#include "support/envelopes.h"
#include "support/print_tool_fixture.h"
#include "support/recording_printer.h"
#include "support/temp_folder.h"
#include "support/zip_archive.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using test::RecordingPrinter;

class PrintToolTest : public test::PrintToolFixture {};

// The recipient addresses printed, job by job.
std::vector<std::vector<std::string>> AddressesPrinted(const std::vector<RecordingPrinter::Job>& jobs) {
  std::vector<std::vector<std::string>> printed;
  for (const auto& job : jobs) {
    auto& addresses = printed.emplace_back();
    for (const auto& page : job.pages) {
      for (const auto& text : page) {
        // An address here is any drawn text that starts with 'a' and is at most three bytes, such
        // as a2 or a7; names, postcodes and longer texts fall out. Each job keeps its own vector,
        // empty if nothing matches, so job boundaries show in the result.
        if (text.text.starts_with("a") && text.text.size() <= 3) addresses.push_back(text.text);
      }
    }
  }
  return printed;
}

TEST_F(PrintToolTest, UsageErrorsExitTwo) {
  // Each list must end in bad usage: no settings file or two, --outline or --dpi without --png,
  // --dpi out of range or not a number, empty values, two outputs at once, malformed or
  // differently cased -O values, -O for media or copies, and --copies at 0, 1000 or with a PDF.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"a.ini", "b.ini"},
                                             {"--colour", "a.ini"},
                                             {"--pdf"},
                                             {"-P", "x", "-o", "y", "a.ini"},
                                             {"--png", "a.png", "-o", "y", "a.ini"},
                                             {"--outline", "a.ini"},
                                             {"--dpi", "100", "a.ini"},
                                             {"--png", "a.png", "--dpi", "0", "a.ini"},
                                             {"--png", "a.png", "--dpi", "601", "a.ini"},
                                             {"--png", "a.png", "--dpi", "9x", "a.ini"},
                                             {"-o", "", "a.ini"},
                                             {"--csv=", "a.ini"},
                                             {"-o", "x.pdf", "--pdf=y.pdf", "a.ini"},
                                             {"--set", "Colour=red", "a.ini"},
                                             {"--set", "=1", "a.ini"},
                                             {"--write-settings", "new.ini", "-o", "x.pdf"},
                                             {"-O", "media-source", "a.ini"},
                                             {"-O", "media-source=a b", "a.ini"},
                                             {"-O", "media-source=x,copies=9", "a.ini"},
                                             {"-O", "Media-Source=x", "a.ini"},
                                             {"-O", "media=A4", "a.ini"},
                                             {"-O", "copies=2", "a.ini"},
                                             {"--copies", "0", "a.ini"},
                                             {"--copies", "1000", "a.ini"},
                                             {"--copies", "2", "-o", "x.pdf", "a.ini"},
                                             {"-O", "media-source=x", "--png", "x.png", "a.ini"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Run(args), kBadUsage);
    // One line that says what is wrong, and where help is.
    const std::string err = err_.str();
    // find('\n') equal to size()-1 means the first newline is the last byte, so the message is one
    // line. An empty message also passes, because size()-1 wraps to npos, and the next check
    // catches it.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_NE(err.find("(see quillora-print --help)"), std::string::npos) << err;
  }
  EXPECT_EQ(Run({"--help"}), kDone);
  EXPECT_NE(out_.str().find("--csv"), std::string::npos);
  EXPECT_EQ(Run({"--version"}), kDone);
  // Only the first line is compared; VersionGivesCopyrightAndLicence checks the rest.
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), std::string("quillora-print ") + kVersion);
}

TEST_F(PrintToolTest, RefusedInputPrintsNothing) {
  EnvelopeFields noAddress = test::StandardEnvelope();
  noAddress.Addr1 = "";
  SaveSettingsFile(noAddress);
  EXPECT_EQ(Run({settings_}), kRefused);
  EXPECT_NE(err_.str().find("收信人地址不能为空白！"), std::string::npos);
  EXPECT_TRUE(outputs_.empty());

  EXPECT_EQ(Run({(dir_ / "missing.ini").string()}), kRefused);
  // A size missing from the table is refused input, not bad usage: the option is well formed but
  // its value is not.
  EXPECT_EQ(Run({"--size", "A4", settings_}), kRefused);

  // Not "Addr1 is empty": the file is named and was not read.
  std::string utf16 = "\xFF\xFE";
  // Builds little-endian UTF-16 by hand: the FF FE byte order mark, then each ASCII byte followed
  // by a zero byte. The file must be refused as unread, not read as settings with a blank Addr1.
  for (const char c : std::string("[Config]\r\nAddr1=x\r\n")) utf16 += std::string{c, '\0'};
  const std::string unread = Write("utf16.ini", utf16);
  EXPECT_EQ(Run({unread}), kRefused);
  // err_ is compared whole, so this is the only line the run writes.
  EXPECT_EQ(err_.str(),
            "quillora-print: The settings file is in UTF-16 or holds NUL bytes and was not read (save it in UTF-8 or "
            "GB18030): " +
                unread + "\n");
  EXPECT_TRUE(outputs_.empty());
}

TEST_F(PrintToolTest, SizesSetLengthWidthAndMargins) {
  const struct {
    const char* name;
    int length, width;
    const char* addr2Left;
    const char* postcode2Up;
  } cases[] = {
      {"B6", 176, 125, "88", "116"},    {"DL", 220, 110, "110", "101"}, {"ZL", 230, 120, "115", "111"},
      {"C5", 229, 162, "114.5", "153"}, {"C4", 324, 229, "162", "220"}, {"C6", 162, 114, "81", "105"},
  };
  EnvelopeFields blank = test::StandardEnvelope();
  // With these fields empty, the sender positions come from the size's table (the last two columns
  // of the cases), not from the standard envelope.
  blank.Postcode1Left = blank.Addr2Left = blank.Postcode2Up = "";
  SaveSettingsFile(blank);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({"--size", c.name, "--pdf", "out.pdf", settings_}), kDone) << err_.str();
    ASSERT_EQ(outputs_.size(), 1u);
    EXPECT_EQ(outputs_[0].where.pdfFile, "out.pdf");
    const RecordingPrinter::Job& job = jobs_.at(0);
    // Worked for DL, 220 by 110 mm: dmPaperLength is 2200 and dmPaperWidth is (110 + 10) × 10 =
    // 1200, in tenths of a millimetre, with 10 mm added to the width.
    EXPECT_EQ(job.mode.dmPaperLength, c.length * 10);
    EXPECT_EQ(job.mode.dmPaperWidth, (c.width + 10) * 10);
    const auto& texts = job.pages.at(0);
    // The sender address and postcode stand where the margins put them.
    const auto at = [&](const Texts& text) {
      for (const auto& t : texts) {
        if (t.text == text) return t;
      }
      // A text that was not drawn records a failure and yields a default Text, so the position
      // checks still run and fail instead of crashing.
      ADD_FAILURE() << "not drawn";
      return RecordingPrinter::Text{};
    };
    // 600 dots over 25.4 mm is about 23.62 pixels per millimetre. For DL, the sender address's 110
    // mm is about 2598 pixels and must equal the drawn x plus 100 within one pixel; the postcode's
    // 101 mm is about 2386, the drawn y plus 90.
    const double mmToPixel = 600 / 25.4;
    EXPECT_NEAR(at(blank.Addr2).x + 100, std::stod(c.addr2Left) * mmToPixel, 1);
    EXPECT_NEAR(at(blank.Postcode2).y + 90, std::stod(c.postcode2Up) * mmToPixel, 1);
  }
}

TEST_F(PrintToolTest, AddressListPrintsOneJobOrNothing) {
  // Quoted values may hold the separator and a newline: "Wang, Wu" is one name and the Shanghai
  // address spans two lines. An empty Postcode2Up is taken beside a set one.
  const std::string good = Write("good.csv",
                                 "Name1,Addr1,Postcode1,Postcode2Up\n"
                                 "\"Wang, Wu\",北京市,100080,\n"
                                 "李四,\"上海市\n浦东\",200120,50\n");
  ASSERT_EQ(Run({"--csv", good, settings_}), kDone) << err_.str();
  EXPECT_EQ(out_.str(), "2 envelopes\n");
  // Two envelopes make a single ended job; only --per-job splits a list.
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].pages.size(), 2u);
  EXPECT_TRUE(jobs_[0].ended);

  const std::string bad = Write("bad.csv",
                                "Name1,Addr1,Postcode2Up\n"
                                "a,b,\n"
                                "c,d,1O1\n");
  EXPECT_EQ(Run({"--csv", bad, settings_}), kRefused);
  EXPECT_NE(err_.str().find("bad.csv:3:3: Postcode2Up: '1O1' is not a number (信封格式有误)"), std::string::npos)
      << err_.str();
  EXPECT_TRUE(outputs_.empty());

  const struct {
    std::string path;
    std::string says;
  } refused[] = {
      {Write("broken.csv", "Name1,Addr1\n\"a,b\n"), "broken.csv:2:1: a quoted value is not closed"},
      {Write("mixed.csv", "Name1,Addr1\n王五,北京\nRen\xE9,x\n"),
       "mixed.csv:3:1: the value's byte 4 (0xE9) is not valid UTF-8"},
      {(dir_ / "missing.csv").string(), "missing.csv: cannot read the address list: No such file or directory"},
      {"/dev/zero", "/dev/zero:1:1: a value is longer than 4096 bytes"},
  };
  // /dev/zero never ends, so its case finishes only because a value is capped at 4096 bytes. In
  // mixed.csv the bad byte is counted from 1 within its value.
  for (const auto& c : refused) {
    EXPECT_EQ(Run({"--csv", c.path, settings_}), kRefused) << c.path;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    EXPECT_TRUE(outputs_.empty());
  }
}

// Rows counted as messages count them: by the line a row starts on, the
// header being line 1.
TEST_F(PrintToolTest, RowsPrintOnlyThoseRows) {
  const std::string list = Write("rows.csv",
                                 "Name1,Addr1\n"
                                 "n2,a2\n"
                                 "n3,a3\n"
                                 "\n"
                                 "\"n\n5\",a5\n"
                                 "n7,a7\n");
  using Names = std::vector<std::string>;
  // '1-4' reaches past the header and the blank line yet prints rows 2 and 3 only. '7,2' prints in
  // list order, not in the order given. '5-' runs to the end.
  const struct {
    const char* rows;
    Names printed;  // none: refused
    const char* says;
  } cases[] = {
      {"2-3", {"a2", "a3"}, "2 envelopes\n"},
      {"3,7", {"a3", "a7"}, "2 envelopes\n"},
      {"7,2", {"a2", "a7"}, "2 envelopes\n"},
      {"5-", {"a5", "a7"}, "2 envelopes\n"},
      {"1-4", {"a2", "a3"}, "2 envelopes\n"},
      // A row's second line is no row of its own.
      {"6", {}, "rows.csv: --rows 6 names no envelope of the list; its first row names the columns"},
      {"1", {}, "rows.csv: --rows 1 names no envelope of the list; its first row names the columns"},
      {"2-9", {}, "rows.csv: --rows names row 9; the list's last row is 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    // An empty printed list marks a refused case, and jobs_ must then stay empty.
    if (c.printed.empty()) {
      EXPECT_EQ(Run({"--csv", list, "--rows", c.rows, settings_}), kRefused);
      EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
      EXPECT_TRUE(jobs_.empty());
      continue;
    }
    ASSERT_EQ(Run({"--csv", list, "--rows", c.rows, settings_}), kDone) << err_.str();
    EXPECT_EQ(out_.str(), c.says);
    EXPECT_EQ(AddressesPrinted(jobs_), std::vector<Names>{c.printed});
  }
  // The envelopes printed are checked; the whole list is read as a list.
  const std::string bad = Write("bad.csv", "Addr1,Postcode2Up\na2,\na3,x\na4\n");
  EXPECT_EQ(Run({"--csv", bad, "--rows", "2", settings_}), kRefused);
  EXPECT_NE(err_.str().find("bad.csv:4: has 1 values for 2 columns"), std::string::npos) << err_.str();
  const std::string badEnvelope = Write("envelope.csv", "Addr1,Postcode2Up\na2,\na3,x\n");
  // This list parses, so --rows 2 prints. --rows 3 picks the row whose Postcode2Up 'x' is not a
  // number, and that run is refused.
  ASSERT_EQ(Run({"--csv", badEnvelope, "--rows", "2", settings_}), kDone) << err_.str();
  EXPECT_EQ(Run({"--csv", badEnvelope, "--rows", "3", settings_}), kRefused);
  EXPECT_NE(err_.str().find("envelope.csv:3:2: Postcode2Up: 'x' is not a number"), std::string::npos) << err_.str();

  // Bad usage: --rows or --per-job without --csv, row 0, a range running backwards, an empty item,
  // --rows twice, --per-job of 0 or 10001, and --per-job with a PDF or PNG output.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--rows", "2", settings_},
           {"--csv", list, "--rows", "0", settings_},
           {"--csv", list, "--rows", "3-2", settings_},
           {"--csv", list, "--rows", "2,,3", settings_},
           {"--csv", list, "--rows", "2", "--rows", "3", settings_},
           {"--per-job", "2", settings_},
           {"--csv", list, "--per-job", "0", settings_},
           {"--csv", list, "--per-job", "10001", settings_},
           {"--csv", list, "--per-job", "2", "-o", "x.pdf", settings_},
           {"--csv", list, "--per-job", "2", "--png", "x.png", settings_},
       }) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Run(args), kBadUsage) << err_.str();
  }
}

// --wait is each job's time with the scheduler, its outcome's wait included.
TEST_F(PrintToolTest, WaitIsTheTimeEachJobIsGiven) {
  using std::chrono::seconds;
  // By default a job gets 120 seconds of patience and 120 of waiting. --wait sets both, and
  // --no-wait keeps the patience but makes the wait zero.
  const struct {
    std::vector<std::string> args;
    seconds patience, wait;
  } cases[] = {
      {{"-P", "office", settings_}, seconds(120), seconds(120)},
      {{"--wait", "30", "-P", "office", settings_}, seconds(30), seconds(30)},
      {{"--no-wait", "-P", "office", settings_}, seconds(120), seconds(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_EQ(Run(c.args), kDone) << err_.str();
    ASSERT_FALSE(outputs_.empty());
    EXPECT_EQ(outputs_.back().followUp.patience, c.patience);
    EXPECT_EQ(outputs_.back().followUp.wait, c.wait);
  }
  // Refused: zero, 86401, a unit suffix, --wait together with --no-wait, and --wait with a PDF
  // output.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--wait", "0", settings_},
           {"--wait", "86401", settings_},
           {"--wait", "2m", settings_},
           {"--wait", "5", "--no-wait", settings_},
           {"--wait", "5", "-o", "x.pdf", settings_},
       }) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(Run(args), kBadUsage) << err_.str();
  }
}

TEST_F(PrintToolTest, PerJobSplitsTheListAndSaysWhatIsLeftWhenAJobFails) {
  std::string csv = "Name1,Addr1\n";
  for (int row = 2; row <= 8; ++row) csv += "n,a" + std::to_string(row) + "\n";
  const std::string list = Write("jobs.csv", csv);
  using Jobs = std::vector<std::vector<std::string>>;

  ASSERT_EQ(Run({"--csv", list, "--per-job", "3", "-P", "office", settings_}), kDone) << err_.str();
  // Three per job gives rows 2–4, 5–7 and the last one, row 8. Each job is ended and reported on
  // standard error, and the total goes to standard output.
  EXPECT_EQ(AddressesPrinted(jobs_), (Jobs{{"a2", "a3", "a4"}, {"a5", "a6", "a7"}, {"a8"}}));
  for (const auto& job : jobs_) EXPECT_TRUE(job.ended);
  EXPECT_EQ(err_.str(),
            "quillora-print: job 1 of 3 (rows 2-4) printed: 3 envelopes\n"
            "quillora-print: job 2 of 3 (rows 5-7) printed: 3 envelopes\n"
            "quillora-print: job 3 of 3 (rows 8-8) printed: 1 envelope\n");
  EXPECT_EQ(out_.str(), "7 envelopes\n");

  // With --rows, jobs of the rows chosen; the second job fails.
  failingJob_ = 1;
  // The chosen rows are 3, 5, 6, 7 and 8, so two per job gives (3,5), (6,7) and (8). failingJob_ =
  // 1 fails the second job: only a3 and a5 print, the run exits as a service failure, and --rows
  // 6-8 is offered for the rest. Job 1 reads 3-5 because it spans its first to last row.
  EXPECT_EQ(Run({"--csv", list, "--rows", "3,5-8", "--per-job", "2", "-P", "office", settings_}), kServiceFailed);
  EXPECT_EQ(AddressesPrinted(jobs_), (Jobs{{"a3", "a5"}}));
  EXPECT_EQ(err_.str(),
            "quillora-print: job 1 of 3 (rows 3-5) printed: 2 envelopes\n"
            "quillora-print: the printer is on fire; job 2 of 3 (rows 6-) did not print, nor anything after it; "
            "--rows 6-8 prints what is left\n");
  // When a job fails nothing goes to standard output, not even the count of what did print.
  EXPECT_EQ(out_.str(), "");

  // --progress: a line every 100 envelopes, off a terminal too.
  failingJob_ = static_cast<std::size_t>(-1);
  csv = "Addr1\n";
  for (int row = 2; row <= 251; ++row) csv += "a\n";
  ASSERT_EQ(Run({"--csv", Write("long.csv", csv), "--progress", "--per-job", "200", "-P", "office", settings_}), kDone);
  EXPECT_EQ(err_.str(),
            "quillora-print: 100 of 250 envelopes drawn\n"
            "quillora-print: 200 of 250 envelopes drawn\n"
            "quillora-print: job 1 of 2 (rows 2-201) printed: 200 envelopes\n"
            "quillora-print: job 2 of 2 (rows 202-251) printed: 50 envelopes\n");
}

// Every bad row is named in one run, and nothing prints; --skip-bad-rows
// prints the others and still exits 1. A postcode that looks cut short is
// warned of either way.
TEST_F(PrintToolTest, EveryBadRowIsNamedAndSkipBadRowsPrintsTheGoodOnes) {
  const std::string list = Write("mixed.csv",
                                 "Addr1,Postcode1\n"
                                 "a2,100080\n"
                                 "a3,100080,x\n"
                                 "a4,5100\n"
                                 "a5\n"
                                 "a6,100080\n"
                                 ",100080\n");
  const std::vector<std::string> said = {
      list + ":3: has 3 values for 2 columns",
      "warning: " + list + ":4:2: Postcode1: '5100' has 4 digits, not six; it may have lost its leading zeros (005100)",
      list + ":5: has 1 values for 2 columns",
      list + ":7:1: Addr1 is empty",
  };
  // Each line is searched from where the previous one was found, so the lines must come in this
  // order, with others allowed between them.
  const auto saysInOrder = [&](const std::string& err) {
    std::size_t at = 0;
    for (const std::string& line : said) {
      at = err.find("quillora-print: " + line, at);
      if (at == std::string::npos) return ::testing::AssertionFailure() << "no '" << line << "' in order in\n" << err;
    }
    return ::testing::AssertionSuccess();
  };

  EXPECT_EQ(Run({"--csv", list, "-P", "office", settings_}), kRefused);
  EXPECT_TRUE(jobs_.empty());
  EXPECT_TRUE(saysInOrder(err_.str()));
  EXPECT_TRUE(
      err_.str().ends_with("quillora-print: " + list +
                           ": 3 rows cannot print, so nothing was printed; --skip-bad-rows prints the other 3\n"))
      << err_.str();

  // With --skip-bad-rows and two per job, the good rows print as (2,4) and (6). The same messages
  // appear, and the run is still refused because rows were left out. Standard output counts only
  // the three that printed.
  EXPECT_EQ(Run({"--csv", list, "--skip-bad-rows", "--per-job", "2", "-P", "office", settings_}), kRefused);
  EXPECT_EQ(AddressesPrinted(jobs_), (std::vector<std::vector<std::string>>{{"a2", "a4"}, {"a6"}}));
  EXPECT_TRUE(saysInOrder(err_.str()));
  EXPECT_TRUE(err_.str().ends_with("quillora-print: " + list + ": 3 rows that cannot print were left out\n"))
      << err_.str();
  EXPECT_EQ(out_.str(), "3 envelopes\n");

  // Previews leave them out alike; a list with nothing good prints nothing.
  ASSERT_EQ(Run({"--csv", list, "--skip-bad-rows", "--png", (dir_ / "m.png").string(), settings_}), kRefused);
  // --png skips the same three rows, leaving three previews.
  EXPECT_EQ(previews_.size(), 3u);
  EXPECT_EQ(Run({"--csv", Write("bad.csv", "Addr1,Name1\na\n,b\n"), "--skip-bad-rows", settings_}), kRefused);
  EXPECT_TRUE(jobs_.empty());
  EXPECT_TRUE(err_.str().ends_with("bad.csv: none of the rows chosen can print\n")) << err_.str();
  // --skip-bad-rows without --csv is bad usage.
  EXPECT_EQ(Run({"--skip-bad-rows", settings_}), kBadUsage);

  // A sheet's number postcode without its zeros is a bad row like any other.
  const std::string sheet = (dir_ / "zeros.xlsx").string();
  // Cell B2 '#10010' is reported as the number 10010 and refused for having fewer than six digits,
  // while the CSV's '5100' only warns. With --skip-bad-rows only row 3 prints.
  test::WriteZip(sheet, test::Xlsx({{"Addr1", "Postcode1"}, {"a2", "#10010"}, {"a3", "#100080"}}));
  EXPECT_EQ(Run({"--csv", sheet, settings_}), kRefused);
  EXPECT_TRUE(jobs_.empty());
  EXPECT_NE(err_.str().find(sheet + ":Sheet1:B2: Postcode1: the number 10010 has fewer than six digits"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(Run({"--csv", sheet, "--skip-bad-rows", settings_}), kRefused);
  EXPECT_EQ(AddressesPrinted(jobs_), (std::vector<std::vector<std::string>>{{"a3"}}));
}

// A spreadsheet prints like a CSV list, its refusals placed by sheet and cell.
TEST_F(PrintToolTest, SpreadsheetsPrintLikeLists) {
  // Row 3's Postcode2Up 'x' is placed by sheet and cell, C3. Rows 2 and 4 can print. The .ods
  // differs only in what follows the bar in row 2's postcode.
  const std::vector<std::vector<std::string>> rows = {
      {"Addr1", "Postcode1", "Postcode2Up"}, {"a2", "#10010|000000", ""}, {"a3", "100080", "x"}, {"a4", "", ""}};
  for (const auto& [name, parts] :
       {std::pair{"list.xlsx", test::Xlsx(rows)},
        std::pair{"list.ods", test::Ods({rows[0], {"a2", "#10010|010010", ""}, rows[2], rows[3]})}}) {
    SCOPED_TRACE(name);
    const std::string path = (dir_ / name).string();
    test::WriteZip(path, parts);
    EXPECT_EQ(Run({"--csv", path, settings_}), kRefused);
    EXPECT_NE(err_.str().find(path + ":Sheet1:C3: Postcode2Up: 'x' is not a number"), std::string::npos) << err_.str();
    ASSERT_EQ(Run({"--csv", path, "--rows", "2,4", settings_}), kDone) << err_.str();
    EXPECT_EQ(AddressesPrinted(jobs_), (std::vector<std::vector<std::string>>{{"a2", "a4"}}));
    // Digits drawn one at a time are joined back. Both formats print row 2's postcode as 010010,
    // while the bare number in the bad-rows test is refused.
    std::string postcode;  // drawn a digit at a time
    for (const auto& text : jobs_.at(0).pages.at(0)) {
      if (text.text.size() == 1 && std::isdigit(static_cast<unsigned char>(text.text[0]))) postcode += text.text;
    }
    EXPECT_EQ(postcode, "010010");
    // Printing from sheet Notes succeeds. A sheet name not present is refused, and the message
    // lists the sheets in their order.
    ASSERT_EQ(Run({"--csv", path, "--sheet", "Notes", settings_}), kDone) << err_.str();
    EXPECT_EQ(Run({"--csv", path, "--sheet", "Other", settings_}), kRefused);
    EXPECT_NE(err_.str().find(path + ": the spreadsheet has no sheet 'Other'; its sheets are 'Sheet1', 'Notes'"),
              std::string::npos)
        << err_.str();
  }
  // --sheet with a CSV is refused input, not bad usage.
  EXPECT_EQ(Run({"--csv", Write("plain.csv", "Addr1\na\n"), "--sheet", "Sheet1", settings_}), kRefused);
  EXPECT_NE(err_.str().find("plain.csv: --sheet goes with a spreadsheet"), std::string::npos) << err_.str();
}

// Rows written to the list while it is checked are not printed, nor counted.
TEST_F(PrintToolTest, PrintsExactlyTheRowsChecked) {
  std::string csv = "Addr1\n";
  for (int row = 0; row < 99; ++row) csv += "a\n";
  for (const bool previews : {false, true}) {
    SCOPED_TRACE(previews);
    const std::string list = Write("growing.csv", csv);
    // The hook appends two rows the first time it runs. std::exchange flips the captured flag, so
    // it appends once per lambda; each loop pass rewrites the list and sets a fresh lambda. Every
    // run must still print and count only the 99 rows it read.
    check_ = [&, appended = false](const EnvelopePage&, PostalCheck) mutable -> std::vector<ItemWarning> {
      if (!std::exchange(appended, true)) std::ofstream(list, std::ios::app) << "b\nb\n";
      return {};
    };
    if (previews) {
      ASSERT_EQ(Run({"--csv", list, "--png", (dir_ / "e.png").string(), settings_}), kDone) << err_.str();
      ASSERT_EQ(previews_.size(), 99u);
      // 99 previews are numbered with two digits, the last being e-99.png.
      EXPECT_EQ(fs::path(previews_.back().file).filename(), "e-99.png");
      EXPECT_EQ(out_.str(), "99 previews\n");
    } else {
      ASSERT_EQ(Run({"--csv", list, settings_}), kDone) << err_.str();
      ASSERT_EQ(jobs_.size(), 1u);
      EXPECT_EQ(jobs_[0].pages.size(), 99u);
      EXPECT_EQ(out_.str(), "99 envelopes\n");
    }
  }
}

TEST_F(PrintToolTest, CopiesAndJobOptionsGoToThePrinter) {
  // -O joined to its value and --copies=2 both work. The -O options keep the order given, and
  // copies comes after them all, whatever its place among the arguments.
  ASSERT_EQ(Run({"-P", "office", "-Omedia-source=manual", "--copies=2", "-O", "output-bin=face_up.1", settings_}),
            kDone)
      << err_.str();
  ASSERT_EQ(outputs_.size(), 1u);
  EXPECT_EQ(outputs_[0].followUp.jobOptions,
            (std::vector<std::pair<std::string, std::string>>{
                {"media-source", "manual"}, {"output-bin", "face_up.1"}, {"copies", "2"}}));
}

// -O takes only what cannot change which envelopes print or where.
TEST_F(PrintToolTest, JobOptionsThatCouldMoveOrDropEnvelopesAreRefused) {
  // Taken: tray, media type, bin, quality, colour mode, priority, hold and one-sided printing.
  // Refused: page selection and layout options, sides other than one-sided, and media, which the
  // tool sets itself. PPD-style names are refused and quoted whole, and a name holding an escape
  // is shown escaped.
  const struct {
    std::string option;
    std::string message;  // empty: taken
  } cases[] = {
      {"media-source=by-pass-tray", ""},
      {"media-type=envelope", ""},
      {"output-bin=face-up", ""},
      {"print-quality=5", ""},
      {"print-color-mode=monochrome", ""},
      {"job-priority=90", ""},
      {"job-hold-until=indefinite", ""},
      {"sides=one-sided", ""},
      {"page-ranges=1", "-O page-ranges could change which envelopes print or where"},
      {"page-set=odd", "-O page-set could"},
      {"mirror=true", "-O mirror could"},
      {"pagesize=A4", "-O pagesize could"},
      {"number-up=2", "-O number-up could"},
      {"fit-to-page=true", "-O fit-to-page could"},
      {"job-sheets=standard", "-O job-sheets could"},
      {"sides=two-sided-long-edge", "-O sides is set by quillora-print itself"},
      {"media=iso_a4_210x297mm", "-O media is set by quillora-print itself"},
      {"PageSize=A4", "'PageSize=A4'"},
      {"InputSlot=Manual", "'InputSlot=Manual'"},
      {"page-ranges\x1B[2J=1", "'page-ranges\\x1B[2J=1'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // A refused option must leave outputs_ empty; a taken one must let the run finish.
    const int status = Run({"-P", "office", "-O", c.option, settings_});
    if (c.message.empty()) {
      EXPECT_EQ(status, kDone) << err_.str();
      continue;
    }
    EXPECT_EQ(status, kBadUsage);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_TRUE(outputs_.empty());
  }
}

TEST_F(PrintToolTest, OptionValuesMayBeJoinedToTheirNames) {
  // The same PDF path is given three ways: -o with its value joined, --pdf=, and -o after the
  // settings file.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-oout.pdf", settings_}, {"--pdf=out.pdf", settings_}, {settings_, "-o", "out.pdf"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ASSERT_EQ(Run(args), kDone) << err_.str();
    ASSERT_EQ(outputs_.size(), 1u);
    EXPECT_EQ(outputs_[0].where.pdfFile, "out.pdf");
  }
}

// A file name is the argument's bytes, UTF-8 or not (张三 in GB18030 here).
TEST_F(PrintToolTest, FileNamesAreTheArgumentsBytes) {
  const std::string gb = "\xD5\xC5\xC8\xFD";
  const std::string settings = (dir_ / (gb + ".ini")).string();
  fs::copy_file(settings_, settings);
  const std::string list = Write(gb + ".csv", "Name1,Addr1\n甲,北京\n");
  ASSERT_EQ(Run({"-o", gb + ".pdf", settings}), kDone) << err_.str();
  ASSERT_EQ(outputs_.size(), 1u);
  EXPECT_EQ(outputs_[0].where.pdfFile, gb + ".pdf");
  // The PNG name gets a leading 0xFF byte, which is never valid UTF-8, and must reach previews_
  // byte for byte. A single envelope's preview gets no number.
  ASSERT_EQ(Run({"--csv", list, "--png", "\xFF" + gb + ".png", settings}), kDone) << err_.str();
  EXPECT_EQ(previews_, (std::vector<Preview>{{2200, "\xFF" + gb + ".png", 150, false}}));
  // --write-settings needs no settings file to read, and writes to a path with the same non-UTF-8
  // bytes.
  ASSERT_EQ(Run({"--set", "Name1=" + FromTexts(ToTexts("王五")), "--write-settings", (dir_ / (gb + "2.ini")).string()}),
            kDone)
      << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / (gb + "2.ini")));
}

// Names and values from outside reach standard error escaped and cut short.
TEST_F(PrintToolTest, NamesInMessagesAreMadeSafe) {
  // An escape sequence, a 120000-byte name and an Addr1Up of '3O' carry outside text into messages
  // through file names, option names and values.
  const std::string escape = "\x1B]0;owned\x07";
  const std::string huge(120000, 'n');
  const std::string list = Write("list.csv", "Name1,Addr1,Addr1Up\na,b,3O\n");
  // The CSV is reached through a symlink, so its refusal carries the escape in the file name while
  // the file's content stays plain.
  fs::create_symlink(list, dir_ / (escape + ".csv"));
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{(dir_ / (escape + ".ini")).string()}, "\\x1B]0;owned\\x07.ini"},
      {{(dir_ / huge).string()}, "cannot read the settings file "},
      {{"--csv", (dir_ / (escape + ".csv")).string(), settings_}, "\\x1B]0;owned\\x07.csv:2:3: Addr1Up"},
      {{"--" + escape, settings_}, "\\x1B]0;owned\\x07"},
      {{"--" + huge, settings_}, "nnn…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Excerpt(c.args.front()));
    Run(c.args);
    const std::string err = err_.str();
    EXPECT_NE(err.find(c.shown), std::string::npos) << err;
    // No raw ESC byte may reach err_. The 120000-byte name must be cut short, keeping the whole
    // error under 5000 bytes.
    EXPECT_EQ(err.find('\x1B'), std::string::npos) << err;
    EXPECT_LT(err.size(), 5000u);
  }
}

// Q turns bytes into a QString and Utf8 turns them back. Every case must return byte for byte,
// including malformed UTF-8, an embedded NUL and the empty string. Valid UTF-8 must give the same
// QString as QString::fromUtf8.
TEST(ArgumentText, EveryByteStringComesBackAsItWas) {
  for (const std::string& bytes :
       std::vector<std::string>{"", "plain", "北京市", "\xD5\xC5\xC8\xFD", "a\xFFz", "\xE5\x8C", "\xED\xB2\x80",
                                "𝄞\x80", std::string("nul\0inside", 10), "\xF4\x90\x80\x80"}) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_EQ(Utf8(Q(bytes)), bytes);
  }
  EXPECT_EQ(Q("北京"), QString::fromUtf8("北京"));
}

// A refusal names the file, the field and its text, escaped and cut short.
TEST_F(PrintToolTest, RefusalsNameTheFieldAndItsText) {
  // Full-width digits are not a number, a length of zero is out of range, and an empty address
  // names its field. The last value, control characters then 100 nines, is shown with each control
  // byte as \xNN, then 29 of the nines, then an ellipsis.
  const struct {
    const char* name;
    std::vector<std::string> sets;
    std::string message;
  } cases[] = {
      {"full-width digits", {"EnvelopeWidth=１１０"}, "EnvelopeWidth: '１１０' is not a number (信封格式有误)"},
      {"no sheet", {"EnvelopeLength=0"}, "EnvelopeLength: '0' is out of range (信封格式有误)"},
      {"no address", {"Addr1="}, "Addr1 is empty (收信人地址不能为空白！)"},
      {"terminal escapes",
       {"Postcode1Gap=\x1b]0;owned\x07\r" + std::string(100, '9')},
       "Postcode1Gap: '\\x1B]0;owned\\x07\\x0D" + std::string(29, '9') + "…' is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    // Each --set pair goes before the settings file.
    for (const std::string& set : c.sets) args.insert(args.end(), {"--set", set});
    args.push_back(settings_);
    EXPECT_EQ(Run(args), kRefused);
    EXPECT_NE(err_.str().find(settings_ + ": " + c.message), std::string::npos) << err_.str();
    EXPECT_TRUE(outputs_.empty());
  }
}

TEST_F(PrintToolTest, SettingsAreWrittenAfterSizeAndSet) {
  const std::string made = (dir_ / "made.ini").string();
  // With no settings file, --size DL fills the geometry, Postcode2Up 101 among it, and --set fills
  // Addr1 and Name1; the key name1, in lower case, still reaches Name1. The written file must then
  // print.
  ASSERT_EQ(Run({"--size", "DL", "--set", "Addr1=北京市", "--set", "name1=张三", "--write-settings", made}), kDone)
      << err_.str();
  EXPECT_TRUE(outputs_.empty());
  const EnvelopeFields fields = ReadSettings(made).value_or(StoredSettings{}).fields;
  EXPECT_EQ(fields.EnvelopeLength, "220");
  EXPECT_EQ(fields.Postcode2Up, "101");
  EXPECT_EQ(FromTexts(fields.Addr1), "北京市");
  EXPECT_EQ(FromTexts(fields.Name1), "张三");
  EXPECT_EQ(Run({"--pdf", "out.pdf", made}), kDone) << err_.str();

  // Never over a file that is there.
  EXPECT_EQ(Run({"--write-settings", settings_}), kRefused);
  // --write-settings over an existing file is refused, and the message says the file exists.
  EXPECT_NE(err_.str().find("exists already"), std::string::npos);
}

TEST_F(PrintToolTest, PreviewsAreDrawnInsteadOfPrinted) {
  ASSERT_EQ(Run({"--png", "one.png", settings_}), kDone) << err_.str();
  // In a Preview, the second field is the file, the third follows --dpi and is 150 when --dpi is
  // absent, and the fourth is set by --outline. The first is 2200 here and 1100 with --vertical.
  EXPECT_EQ(previews_, (std::vector<Preview>{{2200, "one.png", 150, false}}));
  EXPECT_TRUE(outputs_.empty());

  // Ten rows, the first name being ten x's, so the series is numbered with two digits: env-01.png
  // to env-10.png.
  const std::string list = Write(
      "list.csv", "Name1,Addr1\n" + std::string(10, 'x') + ",a\n" + [] {
        std::string rows;
        for (int i = 0; i < 9; ++i) rows += "n,b\n";
        return rows;
      }());
  fs::create_directory("out");
  ASSERT_EQ(Run({"--csv", list, "--png", "out/env.png", "--dpi", "300", "--outline", settings_}), kDone) << err_.str();
  ASSERT_EQ(previews_.size(), 10u);
  EXPECT_EQ(previews_[0], (Preview{2200, "out/env-01.png", 300, true}));
  EXPECT_EQ(previews_[9].file, "out/env-10.png");
  EXPECT_EQ(out_.str(), "10 previews\n");
  EXPECT_EQ(ReadFile("out/env-01.png"), "image 1");
  EXPECT_EQ(ReadFile("out/env-10.png"), "image 10");

  // A series that fails midway leaves the last one whole, and nothing of its own.
  const std::set<fs::path> before = {fs::directory_iterator("out"), fs::directory_iterator()};
  // The hook throws a write failure once five previews are recorded, midway through this second
  // series.
  previewFailure_ = [this] {
    if (previews_.size() == 5) throw FileWriteError(FileWriteError::Kind::kFailed, "x", "No space left on device");
  };
  EXPECT_EQ(Run({"--csv", list, "--png", "out/env.png", settings_}), kRefused);
  // The folder holds the same names, and each image keeps the first series' content, so the
  // failing run replaced none of them.
  EXPECT_EQ((std::set<fs::path>{fs::directory_iterator("out"), fs::directory_iterator()}), before);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(ReadFile(PreviewFileName("out/env.png", i, 10)), "image " + std::to_string(i));
  }
}

// The envelope stands, its texts where the vertical layout puts them, in
// print and in its preview alike; the settings file keeps nothing of it.
TEST_F(PrintToolTest, VerticalWritesTheEnvelopeTopToBottom) {
  const std::string before = ReadFile(settings_);
  ASSERT_EQ(Run({"--vertical", "--png", "v.png", settings_}), kDone) << err_.str();
  EXPECT_EQ(previews_, (std::vector<Preview>{{1100, "v.png", 150, false}}));
  ASSERT_EQ(Run({"--vertical", settings_}), kDone) << err_.str();
  ASSERT_EQ(jobs_.size(), 1u);
  // Upright: portrait, 2200 long and 1100 wide. Unlike the horizontal layout, which gives 1200 for
  // DL, no 10 mm is added to the width.
  EXPECT_EQ(jobs_[0].mode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(jobs_[0].mode.dmPaperLength, 2200);
  EXPECT_EQ(jobs_[0].mode.dmPaperWidth, 1100);
  // The printed texts must equal, in order, the texts of LayOutVerticalEnvelope's steps for the
  // same envelope.
  const auto laid = LayOutVerticalEnvelope(test::StandardEnvelope());
  ASSERT_TRUE(std::holds_alternative<EnvelopePage>(laid));
  std::vector<Texts> expected, printed;
  for (const PageStep& step : std::get<EnvelopePage>(laid).steps) {
    if (const auto* item = std::get_if<TextItem>(&step)) expected.push_back(item->text);
  }
  for (const auto& text : jobs_[0].pages.at(0)) printed.push_back(text.text);
  EXPECT_EQ(printed, expected);
  // --vertical leaves the settings file's bytes unchanged.
  EXPECT_EQ(ReadFile(settings_), before);
}

TEST_F(PrintToolTest, WarningsNameTheItemAndTheEnvelopeStillPrints) {
  using Kind = ItemWarning::Kind;
  // The warnings cover a character inside the BMP, a control character, one outside the BMP, a
  // right-edge overflow and a bottom-edge overflow with no field name.
  check_ = [](const EnvelopePage&, PostalCheck) -> std::vector<ItemWarning> {
    return {{Kind::MissingCharacter, "Name1", U'\u2F24', 0},
            {Kind::MissingCharacter, "Addr2", U'\x7', 0},
            {Kind::MissingCharacter, "Addr1", U'\U00020BB7', 0},
            {Kind::PastRightEdge, "Addr1", 0, 4.26},
            {Kind::PastBottomEdge, "", 0, 0.14}};
  };
  // Code points outside the BMP get five hex digits, and U+0007 is shown with no glyph. 4.26 and
  // 0.14 mm round to one decimal, 4.3 and 0.1, and an empty field reads as the notice line. '%'
  // marks where each later line names the origin.
  const std::string warnings =
      ": Name1: U+2F24 (⼤) is not in the printing font\n"
      "quillora-print: warning: %: Addr2: U+0007 is not in the printing font\n"
      "quillora-print: warning: %: Addr1: U+20BB7 (𠮷) is not in the printing font\n"
      "quillora-print: warning: %: Addr1 runs 4.3 mm past the envelope's right edge\n"
      "quillora-print: warning: %: the notice line runs 0.1 mm past the envelope's bottom edge\n";
  const auto from = [&](const std::string& origin) {
    // The first line gets the prefix and the origin here; then each '%' is replaced with the
    // origin.
    std::string expected = "quillora-print: warning: " + origin + warnings;
    for (std::size_t at; (at = expected.find('%')) != std::string::npos;) expected.replace(at, 1, origin);
    return expected;
  };

  ASSERT_EQ(Run({settings_}), kDone) << err_.str();
  EXPECT_EQ(err_.str(), from(settings_));
  EXPECT_EQ(jobs_.size(), 1u);
  ASSERT_EQ(Run({"--png", "one.png", settings_}), kDone) << err_.str();
  EXPECT_EQ(err_.str(), from(settings_));
  EXPECT_EQ(previews_.size(), 1u);

  const std::string list = Write("list.csv", "Name1,Addr1\na,b\n\nc,d\n");
  ASSERT_EQ(Run({"--csv", list, settings_}), kDone) << err_.str();
  EXPECT_EQ(err_.str(), from(list + ":2") + from(list + ":4"));
  EXPECT_EQ(jobs_.at(0).pages.size(), 2u);

  // A check that cannot be made fails as the printing service does, before any job.
  check_ = [](const EnvelopePage&, PostalCheck) -> std::vector<ItemWarning> {
    throw Exception("No font; install one");
  };
  // An exception from the check is a service failure: only its message, prefixed, and no output at
  // all.
  EXPECT_EQ(Run({settings_}), kServiceFailed);
  EXPECT_EQ(err_.str(), "quillora-print: No font; install one\n");
  EXPECT_TRUE(outputs_.empty());
}

// --no-notice leaves the notice line out of every envelope, and out of what
// is checked of it; a list's envelopes too.
TEST_F(PrintToolTest, NoNoticeLeavesTheNoticeLineOut) {
  std::vector<std::string_view> checked;
  // Records the field of every text item the check sees. The notice line's field is empty, as the
  // warnings test shows, and the count below uses that.
  check_ = [&](const EnvelopePage& page, PostalCheck) -> std::vector<ItemWarning> {
    for (const PageStep& step : page.steps) {
      if (const auto* item = std::get_if<TextItem>(&step)) checked.push_back(item->field);
    }
    return {};
  };
  // Counts texts holding the notice's wording across a job's pages: one per envelope when the
  // notice is there.
  const auto noticeLines = [](const RecordingPrinter::Job& job) {
    std::size_t count = 0;
    for (const auto& page : job.pages) {
      for (const RecordingPrinter::Text& text : page)
        count += FromTexts(text.text).find("免费下载") != std::string::npos;
    }
    return count;
  };
  const std::string list = Write("list.csv", "Name1,Addr1\na,b\nc,d\n");
  const struct {
    std::vector<std::string> args;
    std::size_t pages, notices;
  } cases[] = {
      {{settings_}, 1, 1},
      {{"--no-notice", settings_}, 1, 0},
      {{"--csv", list, settings_}, 2, 2},
      {{"--csv", list, "--no-notice", settings_}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    checked.clear();
    ASSERT_EQ(Run(c.args), kDone) << err_.str();
    ASSERT_EQ(jobs_.size(), 1u);
    EXPECT_EQ(jobs_[0].pages.size(), c.pages);
    EXPECT_EQ(noticeLines(jobs_[0]), c.notices);
    // Empty fields among the checked items: one per envelope with the notice, none with
    // --no-notice.
    EXPECT_EQ(std::count(checked.begin(), checked.end(), std::string_view()), static_cast<long>(c.notices));
  }
}

// Every way a run ends, and the one line it says about it.
TEST_F(PrintToolTest, EachEndingHasItsExitStatus) {
  // One case per ending. The two file-write cases give no err, and the check below looks at the
  // message's shape instead of its text.
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> previewFailure;
    int status;
    std::string err;
  } cases[] = {
      {"done", {"--png", "a.png", settings_}, {}, kDone, ""},
      {"bad usage",
       {"--dpi", "9", settings_},
       {},
       kBadUsage,
       "quillora-print: --dpi and --outline go with --png (see quillora-print --help)\n"},
      {"refused input",
       {"--size", "A4", settings_},
       {},
       kRefused,
       "quillora-print: unknown envelope size A4 (B6, DL, ZL, C5, C4, C6)\n"},
      {"a target that is not a file",
       {"--png", "a.png", settings_},
       [] { throw FileWriteError(FileWriteError::Kind::kNotRegularFile, "a.png", "not a regular file"); },
       kRefused,
       ""},
      {"a file that cannot be written",
       {"--png", "a.png", settings_},
       [] { throw FileWriteError(FileWriteError::Kind::kFailed, "a.png", "No space left on device"); },
       kRefused,
       ""},
      {"a failing service",
       {"--png", "a.png", settings_},
       [] { throw Exception("No font"); },
       kServiceFailed,
       "quillora-print: No font\n"},
      {"no memory",
       {"--png", "a.png", settings_},
       [] { throw std::bad_alloc(); },
       kServiceFailed,
       "quillora-print: std::bad_alloc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    previewFailure_ = c.previewFailure;
    EXPECT_EQ(Run(c.args), c.status);
    // kDone with an empty err falls to the else branch, which requires standard error to be empty.
    // Otherwise the message must start with the prefix, hold it once and be one line, so the
    // FileWriteError's own text gets no second prefix.
    if (c.err.empty() && c.status != kDone) {
      // The file's own message, once prefixed.
      EXPECT_EQ(err_.str().rfind("quillora-print: ", 0), 0u) << err_.str();
      EXPECT_EQ(err_.str().find("quillora-print: ", 1), std::string::npos) << err_.str();
      EXPECT_EQ(err_.str().find('\n'), err_.str().size() - 1) << err_.str();
    } else {
      EXPECT_EQ(err_.str(), c.err);
    }
  }
}

// A test page needs the envelope's size and positions, none of its texts:
// every sample, which has no address, prints one on its own sheet.
TEST_F(PrintToolTest, TestPageOfEverySampleNeedsNoAddress) {
  std::size_t samples = 0;
  // Each size in the table has a sample under data/samples named after it. Each sample prints one
  // sheet with no text, sized by the same formula as in SizesSetLengthWidthAndMargins.
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    const std::string sample = QUILLORA_SOURCE_DIR "/data/samples/" + std::string(size.name) + ".ini";
    SCOPED_TRACE(sample);
    ASSERT_EQ(Run({"--test-page", sample}), kDone) << err_.str();
    ASSERT_EQ(jobs_.size(), 1u);
    ASSERT_EQ(jobs_[0].pages.size(), 1u);
    EXPECT_TRUE(jobs_[0].pages[0].empty());
    EXPECT_EQ(jobs_[0].mode.dmPaperLength, size.length * 10);
    EXPECT_EQ(jobs_[0].mode.dmPaperWidth, (size.width + 10) * 10);
    ++samples;
  }
  // The size table must hold six entries, matching the six cases of SizesSetLengthWidthAndMargins.
  EXPECT_EQ(samples, 6u);
  // Bad geometry is refused all the same, by its field.
  EnvelopeFields fields = test::StandardEnvelope();
  fields.Addr1 = "";
  fields.EnvelopeWidth = "11O";
  SaveSettingsFile(fields);
  // An empty Addr1 does not stop a test page, but an EnvelopeWidth with a letter O does, and the
  // message names the field.
  EXPECT_EQ(Run({"--test-page", settings_}), kRefused);
  EXPECT_NE(err_.str().find("EnvelopeWidth: '11O' is not a number"), std::string::npos) << err_.str();
}

// The sample address list, as CSV and as both spreadsheets, gives the same
// envelopes on any sample settings file, which has no address of its own.
TEST_F(PrintToolTest, TheSampleListsPrintTheSameEnvelopes) {
  // Each list's texts are gathered over all pages. The .xlsx and .ods must draw exactly what the
  // CSV draws, in the same order, on three pages each.
  std::vector<std::vector<std::string>> printed;
  for (const char* list : {"addresses.csv", "addresses.xlsx", "addresses.ods"}) {
    SCOPED_TRACE(list);
    ASSERT_EQ(Run({"--csv", QUILLORA_SOURCE_DIR "/data/samples/" + std::string(list),
                   QUILLORA_SOURCE_DIR "/data/samples/DL.ini"}),
              kDone)
        << err_.str();
    ASSERT_EQ(jobs_.size(), 1u);
    auto& texts = printed.emplace_back();
    for (const auto& page : jobs_[0].pages) {
      for (const auto& text : page) texts.push_back(text.text);
    }
    EXPECT_EQ(jobs_[0].pages.size(), 3u);
  }
  EXPECT_EQ(printed[1], printed[0]);
  EXPECT_EQ(printed[2], printed[0]);
}

// A settings file that cannot be read is named with the system's reason and
// the way to make one; a FIFO is not waited on.
TEST_F(PrintToolTest, AnUnreadableSettingsFileSaysWhyAndWhatToDo) {
  fs::create_directory(dir_ / "folder.ini");
  // Opening a FIFO for reading blocks until a writer comes, so the run must refuse this one as not
  // a regular file.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.ini").c_str(), 0600), 0);
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {"missing.ini", "No such file or directory"},
      {"folder.ini", "Is a directory"},
      {"pipe.ini", "not a regular file"},
      {"missing/QLR0.ini", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each refusal gives the system's reason, a missing parent folder included, and how to make
    // the file.
    EXPECT_EQ(Run({c.file}), kRefused);
    EXPECT_EQ(err_.str(), "quillora-print: cannot read the settings file " + c.file + ": " + c.reason +
                              "; make one with --size DL --write-settings " + c.file +
                              ", or copy a sample from data/samples/\n");
    EXPECT_TRUE(jobs_.empty());
  }
}

// Qt's own sentences, which are English and drop the dashes, never reach
// the user.
TEST_F(PrintToolTest, CommandLineSlipsAreSaidInOurWords) {
  // An unknown long or short option, a value joined to an unknown option, a trailing option with
  // no value, and a flag given a value, each said in the program's words with the help pointer.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus", "a.ini"}, "unknown option --bogus"},
      {{"--bogus=1", "a.ini"}, "unknown option --bogus"},
      {{"-x", "a.ini"}, "unknown option -x"},
      {{"a.ini", "--printer"}, "--printer needs a value"},
      {{"--outline=yes", "a.ini"}, "--outline takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), kBadUsage);
    EXPECT_EQ(err_.str(), "quillora-print: " + c.message + " (see quillora-print --help)\n");
  }
}

// --help lists every exit status of the table, the man page has an entry
// for each, and the help ends with where bugs go.
TEST_F(PrintToolTest, HelpAndManualListEveryExitStatus) {
  ASSERT_EQ(Run({"--help"}), kDone);
  const std::string help = out_.str();
  const std::string manual = ReadFile(QUILLORA_MANUAL);
  // If the manual has no EXIT STATUS section, find gives npos and substr throws std::out_of_range,
  // ending the test with an error.
  const std::string statuses = manual.substr(manual.find(".SH EXIT STATUS"));
  for (const ExitStatusMeaning& exit : kExitStatuses) {
    SCOPED_TRACE(exit.meaning);
    // A help line is two spaces, the number, two spaces, then the meaning.
    EXPECT_NE(help.find("  " + std::to_string(exit.status) + "  " + exit.meaning + "\n"), std::string::npos) << help;
    EXPECT_NE(statuses.find(".B " + std::to_string(exit.status) + "\n"), std::string::npos);
  }
  // No .B entry may carry the number equal to the table's count of statuses.
  EXPECT_EQ(statuses.find(".B " + std::to_string(std::size(kExitStatuses)) + "\n", 0), std::string::npos);
  // The help's last line gives the bug address and home page from the build info.
  EXPECT_TRUE(help.ends_with("\nReport bugs to <" + std::string(kBugAddress) + ">; home page: <https://" + kWebAddress +
                             ">.\n"))
      << help;
}

// --version as GNU tools give it: the version, then copyright and licence,
// the holder as the package's copyright file names it.
TEST_F(PrintToolTest, VersionGivesCopyrightAndLicence) {
  ASSERT_EQ(Run({"--version"}), kDone);
  EXPECT_EQ(out_.str(), std::string("quillora-print ") + kVersion + "\nCopyright (C) " + kCopyright +
                            "\nLicense GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n");
  const std::string copyright = ReadFile(QUILLORA_SOURCE_DIR "/data/debian/copyright");
  EXPECT_NE(copyright.find("\nCopyright: " + std::string(kCopyright) + " <"), std::string::npos) << copyright;
}

// The number is padded to the width of the total, so 3 of 120 gives 003, and a series of one keeps
// the plain name. With no extension after the last slash the number is appended, and a name that
// is only '.png' counts as having none.
TEST(PreviewFileName, NumbersBeforeTheExtension) {
  EXPECT_EQ(PreviewFileName("env.png", 1, 1), "env.png");
  EXPECT_EQ(PreviewFileName("env.png", 3, 120), "env-003.png");
  EXPECT_EQ(PreviewFileName("a.b/env", 2, 2), "a.b/env-2");
  EXPECT_EQ(PreviewFileName(".png", 2, 2), ".png-2");
}

// The help and the man page list the sizes of the size table.
TEST_F(PrintToolTest, HelpAndManualListEverySize) {
  ASSERT_EQ(Run({"--help"}), kDone);
  std::ifstream manual(QUILLORA_MANUAL);
  std::stringstream page;
  page << manual.rdbuf();
  for (const EnvelopeSize& size : StandardEnvelopeSizes()) {
    SCOPED_TRACE(size.name);
    EXPECT_NE(out_.str().find(std::string(size.name)), std::string::npos);
    // An entry reads as name, length, roff's \(mu multiplication sign, then width; for DL that is
    // 'DL 220\(mu110'.
    const std::string entry =
        std::string(size.name) + " " + std::to_string(size.length) + "\\(mu" + std::to_string(size.width);
    EXPECT_NE(page.str().find(entry), std::string::npos) << entry;
  }
}

// Each option of the help has its entry in the man page, with the same value.
TEST_F(PrintToolTest, ManualHasAnEntryForEveryOption) {
  std::ifstream manual(QUILLORA_MANUAL);
  std::stringstream page;
  page << manual.rdbuf();
  const auto roff = [](std::string text) {
    // Escapes each '-' as roff's '\-'. Stepping by 2 passes the inserted backslash and the dash,
    // so '--csv' becomes '\-\-csv'.
    for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2) text.insert(at, "\\");
    return text;
  };
  for (const OptionDefinition& option : OptionTable()) {
    std::vector<std::string> names;
    if (option.shortName) names.push_back(roff(std::string("-") + option.shortName));
    if (option.longName) names.push_back(roff(std::string("--") + option.longName));
    // A lone name with no value makes a .B line. Otherwise .BR, which alternates bold and roman,
    // is used: it takes the quoted ', ' between two names and the ' ' before the italic value.
    std::string entry = names.size() == 1 && !option.valueName ? ".B " + names[0] : ".BR " + names[0];
    if (names.size() > 1) entry += " \", \" " + names[1];
    if (option.valueName) {
      std::string value = option.valueName;
      // Each '=' in a value name is set roman between italics. The replacement is 7 characters
      // long, so the search resumes after it: 'KEY=VALUE' becomes 'KEY\fR=\fIVALUE'.
      for (std::size_t at = 0; (at = value.find('=', at)) != std::string::npos; at += 7) {
        value.replace(at, 1, "\\fR=\\fI");
      }
      entry += " \" \" \\fI" + value + "\\fR";
    }
    SCOPED_TRACE(entry);
    // The entry must stand on a line of its own in the page.
    EXPECT_NE(page.str().find("\n" + entry + "\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillora
