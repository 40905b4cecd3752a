// quillora-print run as a program, against a private CUPS scheduler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

namespace fs = std::filesystem;
using test::PrivateCups;
using test::RunCommand;

// The queue SetUp adds and makes the default, so a run given only the settings file prints there.
constexpr char kQueue[] = "envelopes";

// Each test gets its own private CUPS scheduler, whose folder doubles as scratch space and holds
// the settings file QLR0.ini. The locale variables are saved and cleared before every test and put
// back after it.
class PrintToolRunTest : public ::testing::Test {
 protected:
  // Locale first, then the queue and the settings file: every run a test makes starts from the
  // same environment, whatever the caller's shell had.
  void SetUp() override {
    // The tool writes in the locale's character set: UTF-8 here, whatever the caller's.
    for (const char* name : kLocaleVariables) {
      // nullopt records that the variable was unset, so TearDown unsets it again rather than
      // setting it to an empty string.
      const char* value = std::getenv(name);
      savedLocale.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      // Cleared so that LC_ALL, LC_MESSAGES, LC_CTYPE or LANGUAGE cannot outrank LANG; from here
      // on LANG alone picks the tool's language and character set.
      unsetenv(name);
    }
    setenv("LANG", "C.UTF-8", 1);
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 269, 175);
  }

  // Writes the bytes exactly as given (a BOM, CRLF line ends or invalid UTF-8 are kept), replacing
  // any file of that name, and returns the path for use as an argument.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = cups.Folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Every run goes to the tool built for the tests; callers pass only its arguments.
  static test::CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), QUILLORA_PRINT_EXE);
    return RunCommand(args, true);
  }

  struct PdfRun {
    test::CommandResult result;
    // Left empty when the run wrote no PDF, so a refusal shows as no pages.
    std::vector<test::PdfPage> pages;  // none when no file was written
  };
  // A run on the settings file with --pdf into the scratch folder, and the
  // pages read back.
  PdfRun RunToPdf(std::vector<std::string> args) const {
    const fs::path pdf = cups.Folder() / "out.pdf";
    fs::remove(pdf);
    args.insert(args.end(), {"--pdf", pdf.string(), settings});
    PdfRun run{Run(args), {}};
    if (fs::exists(pdf)) run.pages = test::ReadPdfText(pdf);
    return run;
  }

  // Words are joined with a trailing space each, so a search can match a phrase that spans several
  // words.
  static std::string Words(const test::PdfPage& page) {
    std::string text;
    for (const test::PdfWord& w : page.words) text += w.text + " ";
    return text;
  }

  // Puts back each variable SetUp saved; those that were unset are unset again, which also undoes
  // any LANG a test set for its runs.
  void TearDown() override {
    for (const auto& [name, value] : savedLocale) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

  // The variables that can decide a program's locale; LC_ALL outranks the LC_ categories, which
  // outrank LANG.
  static constexpr const char* kLocaleVariables[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"};
  std::vector<std::pair<const char*, std::optional<std::string>>> savedLocale;
  PrivateCups cups;
  std::string settings;
};

// The list has a UTF-8 BOM, CRLF line ends, a quoted field holding a comma, an empty postcode and
// doubled quotes. All three rows must still become three pages of a single job on the 120 x 220 mm
// custom size.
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
  // Waits on the scheduler, so the spooled document is read only once the job is there.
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
  // The doubled quotes come back as one pair of quotes around Junior; the space splits it from
  // Chen into its own word.
  EXPECT_TRUE(has(pages[2], "\"Junior\""));
}

TEST_F(PrintToolRunTest, CopiesAndJobOptionsReachTheQueue) {
  // Options given with -O reach the job's attributes; media-source is checked inside the job's
  // media-col, the others as attributes of their own.
  const auto result = Run({"--copies", "3", "-O", "media-source=manual", "-O", "output-bin=face-up", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Attribute("copies"), "3");
  EXPECT_EQ(jobs[0].MediaCol("media-source"), "manual");
  EXPECT_EQ(jobs[0].Attribute("output-bin"), "face-up");
  EXPECT_EQ(jobs[0].Attribute("media"), "Custom.120x220mm");
}

// Devices and FIFOs are never replaced by a file (a FIFO stands in for
// /dev/null, which a fault here would replace for the whole system).
TEST_F(PrintToolRunTest, OutputOntoWhatIsNotAFileIsRefused) {
  // A FIFO, and a symlink pointing at it. Each refused run must leave the FIFO still a FIFO, not
  // replaced by a regular file.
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
  // Refused before printing, so no job reaches the queue.
  EXPECT_TRUE(cups.Jobs().empty());
}

// An output that is an input, under any of its names, is refused before
// anything is written.
TEST_F(PrintToolRunTest, OutputOntoAnInputIsRefused) {
  // The list is named e-2.png for the last case, --png e.png over two rows, which must be refused
  // as writing onto it. The check below that e-1.png was not made shows the refusal came before
  // any page was written.
  const std::string list = Write("e-2.png", "Name1,Addr1\n甲,北京\n乙,上海\n");
  const fs::path link = cups.Folder() / "link.pdf";
  // A symlink and a hard link give each input a second name; a refusal must see through both.
  fs::create_symlink(settings, link);
  const fs::path hard = cups.Folder() / "hard.pdf";
  fs::create_hard_link(list, hard);
  // Read before the runs, so each case can show neither input was touched.
  const std::string settingsBytes = ReadFile(settings), listBytes = ReadFile(list);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-o", settings, settings},
           {"--png", settings, settings},
           {"-o", link.string(), settings},
           {"--csv", list, "-o", list, settings},
           {"--csv", list, "-o", hard.string(), settings},
           {"--csv", list, "--png", (cups.Folder() / "e.png").string(), settings},
       }) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto result = Run(args);
    // Refused as bad usage, status 2, naming the output as an input.
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find(" is the input "), std::string::npos) << result.output;
    EXPECT_EQ(ReadFile(settings), settingsBytes);
    EXPECT_EQ(ReadFile(list), listBytes);
  }
  EXPECT_FALSE(fs::exists(cups.Folder() / "e-1.png"));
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
  // Done after the cases, so only the last run finds no default; it fails with status 3, and no
  // run of the test sent a job.
  cups.RemoveDefault();
  const auto result = Run({settings});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.output.find("There is no default printer currently selected"), std::string::npos);
  EXPECT_TRUE(cups.Jobs().empty());
}

// A default the scheduler lacks is named, with where the user set it.
TEST_F(PrintToolRunTest, ADefaultTheSchedulerLacksIsNamedWithWhereItWasSet) {
  // Removing the default makes every name below one the scheduler lacks. The user's lpoptions
  // lives under HOME/.cups.
  cups.RemoveDefault();
  const std::string home = std::getenv("HOME");
  fs::create_directories(home + "/.cups");
  const std::string lpoptions = home + "/.cups/lpoptions";
  const struct {
    const char* name;
    const char* variable;  // set to "ghost" for the run
    std::string file;      // the user's lpoptions
    std::string message;
  } cases[] = {
      {"lpoptions -d", nullptr, "Default ghost\n",
       "The default printer \"ghost\", set in " + lpoptions + ", is not one of the scheduler's printers"},
      {"an instance", nullptr, "Dest envelopes\nDefault ghost/wide media=a4\n", "\"ghost\", set in " + lpoptions},
      {"LPDEST before lpoptions", "LPDEST", "Default other\n", "\"ghost\", set in LPDEST,"},
      {"PRINTER", "PRINTER", "", "\"ghost\", set in PRINTER,"},
      {"a name made safe", nullptr, "Default gh\x1B[2Jost\n", "\"gh\\x1B[2Jost\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case replaces lpoptions whole. The PRINTER case writes it empty; the LPDEST case writes
    // another default that LPDEST must outrank.
    WriteFile(lpoptions, c.file);
    // The variable is set only for this run and unset right after, so it cannot reach the next
    // case.
    if (c.variable) setenv(c.variable, "ghost", 1);
    const auto result = Run({settings});
    if (c.variable) unsetenv(c.variable);
    EXPECT_EQ(result.exitCode, 3) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

// The scheduler's tests pass whatever default the user chose for themselves.
TEST(PrivateCupsTest, TheUsersOwnDefaultStaysOut) {
  // HOME is pointed at a folder whose lpoptions names a missing default. A job that still
  // completes shows the private scheduler ignores the user's own file.
  TempFolder user;
  fs::create_directories(user.Path(".cups"));
  WriteFile(user.Path(".cups/lpoptions"), "Default ghost\n");
  const char* before = std::getenv("HOME");
  // Saved whether HOME was set or not, so it can be put back exactly at the end.
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("HOME", user.path().c_str(), 1);
  {
    PrivateCups cups;
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    const std::string settings = (cups.Folder() / "QLR0.ini").string();
    SaveSettings(settings, test::StandardEnvelope(), 0, 0);
    const auto result = RunCommand({QUILLORA_PRINT_EXE, settings}, true);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(cups.WaitForCompletedJobs(1).size(), 1u);
  }
  EXPECT_EQ(std::string(std::getenv("HOME")), user.path());
  if (saved) {
    setenv("HOME", saved->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// What the printing service and the printer's section give reaches
// standard error escaped and cut short.
TEST_F(PrintToolRunTest, PrinterNamesAndValuesInMessagesAreMadeSafe) {
  // A terminal control sequence; it must reach standard error only in escaped form (\x1B), never
  // as the raw byte.
  const std::string escape = "\x1B[2J";
  // A copy of the settings file whose printer section holds the escape as ShiftRight's value.
  Write("calibrated.ini", ReadFile(settings) + "[Printer " + kQueue + "]\nShiftRight=" + escape + "\n");
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* server;  // CUPS_SERVER for the run, when set
    std::string shown;
  } cases[] = {
      {"printer name", {"-P", "no" + escape + std::string(100000, 'w'), settings}, nullptr, "\"no\\x1B[2Jwww"},
      {"scheduler", {settings}, "/nowhere/\x1B[2J.sock", "/nowhere/\\x1B[2J.sock"},
      {"printer's value", {(cups.Folder() / "calibrated.ini").string()}, nullptr, "ShiftRight"},
  };
  // The private scheduler's address; it is put back right after each run, so the next case talks
  // to it again.
  const std::string server = std::getenv("CUPS_SERVER");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.server) setenv("CUPS_SERVER", c.server, 1);
    const auto result = Run(c.args);
    setenv("CUPS_SERVER", server.c_str(), 1);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    // No raw ESC byte may appear anywhere in the output, whatever the case.
    EXPECT_EQ(result.output.find('\x1B'), std::string::npos) << result.output;
    EXPECT_LT(result.output.size(), 5000u);
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

TEST_F(PrintToolRunTest, PdfOfAListHasAPagePerRow) {
  const std::string list = Write("gb.csv", ToTexts("Name1,Addr1\n甲,北京\n乙,上海\n"));
  const PdfRun run = RunToPdf({"--csv", list});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  const auto& pages = run.pages;
  ASSERT_EQ(pages.size(), 2u);
  // PDF points to millimetres, 25.4 / 72 mm each: the pages are 220 mm across and 120 mm high.
  EXPECT_NEAR(pages[0].width * 25.4 / 72, 220, 0.5);
  EXPECT_NEAR(pages[0].height * 25.4 / 72, 120, 0.5);
  // Writing a PDF sends no job to the scheduler.
  EXPECT_TRUE(cups.Jobs().empty());
}

// Each word after the name reaches the PDF's text; an unknown one is refused.
TEST_F(PrintToolRunTest, TheWordAfterTheNameIsPrinted) {
  // Each case gives a word, the status expected, and a text that must or must not be in the PDF;
  // an empty text is not checked. "none" prints no word, so 收 must be absent; 敬启者 is refused as
  // bad usage, status 2.
  const struct {
    std::string word;
    int status = 0;
    std::string shown = {}, absent = {};
  } cases[] = {
      {"收", 0, "收"},         {"启", 0, "启"},         {"亲启", 0, "亲启"},   {"台启", 0, "台启"}, {"钧启", 0, "钧启"},
      {"先生收", 0, "先生收"}, {"女士收", 0, "女士收"}, {"none", 0, "", "收"}, {"敬启者", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const PdfRun run = RunToPdf({"--set", "Name1=张三", "--name-word", c.word});
    ASSERT_EQ(run.result.exitCode, c.status) << run.result.output;
    if (c.status != 0) {
      EXPECT_NE(run.result.output.find("--name-word"), std::string::npos) << run.result.output;
      // RunToPdf removed any earlier PDF, so empty pages mean the refused run wrote none.
      EXPECT_TRUE(run.pages.empty());
      continue;
    }
    const std::string text = Words(run.pages.at(0));
    EXPECT_NE(text.find("张三"), std::string::npos) << text;
    if (!c.shown.empty()) {
      EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
    if (!c.absent.empty()) {
      EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
    }
  }
}

// A list's 称谓 column words each row's envelope; a blank cell takes
// --name-word, and a word the envelope does not know marks its row.
TEST_F(PrintToolRunTest, AListsWordColumnReachesEachEnvelope) {
  // The 李四 row leaves its 称谓 cell blank and must take 台启 from --name-word; the 王五 row says none
  // and gets no word.
  const std::string list =
      Write("words.csv", "姓名,地址,称谓\n张三,北京市,亲启\n李四,上海市,\n王五,天津市,none\n赵六,重庆市,钧启\n");
  const std::string pdf = (cups.Folder() / "words.pdf").string();
  const auto result = Run({"--csv", list, "--name-word", "台启", "--pdf", pdf, settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto pages = test::ReadPdfText(pdf);
  ASSERT_EQ(pages.size(), 4u);
  const struct {
    const char* name;
    const char* word;  // empty for none
  } expected[] = {{"张三", "亲启"}, {"李四", "台启"}, {"王五", ""}, {"赵六", "钧启"}};
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::string text;
    for (const test::PdfWord& w : pages[p].words) text += w.text + " ";
    EXPECT_NE(text.find(expected[p].name), std::string::npos) << text;
    // An empty word is stored as "", whose first character is the terminating zero.
    if (*expected[p].word) {
      EXPECT_NE(text.find(expected[p].word), std::string::npos) << text;
    } else {
      // Every accepted word ends in 启 or 收, so the absence of both shows the row got no word.
      EXPECT_EQ(text.find("启"), std::string::npos) << text;
      EXPECT_EQ(text.find("收"), std::string::npos) << text;
    }
  }

  const std::string wrong = Write("wrong.csv", "姓名,地址,称谓\n张三,北京市,亲启\n李四,上海市,敬启者\n");
  const auto refused = Run({"--csv", wrong, "--pdf", pdf, settings});
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find(":3:3: '敬启者' is no word after a name"), std::string::npos) << refused.output;
}

// The tool's own warnings, and the envelope printed all the same.
TEST_F(PrintToolRunTest, WarnsOfMissingCharactersAndItemsPastTheEdge) {
  // U+1200 is not in the font, and Addr1Left=200 runs the address past the 220 mm envelope's right
  // edge. Both are only warnings: the run exits 0 and the job completes.
  const auto result = Run({"--set", "Name1=ሀ李", "--set", "Addr1Left=200", settings});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("warning: " + settings + ": Name1: U+1200 (ሀ) is not in the printing font"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("warning: " + settings + ": Addr1 runs "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(" mm past the envelope's right edge"), std::string::npos) << result.output;
  EXPECT_EQ(cups.WaitForCompletedJobs(1).size(), 1u);
}

// Each family of failures ends with the status the help and the man page
// give it: a file named that cannot be written where it is, like refused
// input, 1; the printing service alone 3.
TEST_F(PrintToolRunTest, EachFailureFamilyHasItsStatus) {
  // A directory, given below as a --pdf path that cannot be written as a file.
  const fs::path folder = cups.Folder() / "folder";
  fs::create_directory(folder);
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {"--pdf into a missing folder",
       {"--pdf", (cups.Folder() / "missing/e.pdf").string(), settings},
       1,
       "missing/e.pdf: No such file or directory"},
      {"--pdf onto a folder", {"--pdf", folder.string(), settings}, 1, "folder: not a regular file"},
      {"--png into a missing folder",
       {"--png", (cups.Folder() / "missing/e.png").string(), settings},
       1,
       "No such file or directory"},
      {"--write-settings into a missing folder",
       {"--write-settings", (cups.Folder() / "missing/new.ini").string()},
       1,
       "No such file or directory"},
      {"a missing settings file", {(cups.Folder() / "none.ini").string()}, 1, "--write-settings"},
      {"a missing list", {"--csv", (cups.Folder() / "none.csv").string(), settings}, 1, "No such file or directory"},
      {"an unknown option", {"--bogus", settings}, 2, "unknown option --bogus"},
      {"an unknown printer", {"-P", "nowhere", settings}, 3, "nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

// A settings file the user may not write: --calibrate stores nothing and
// says why, status 1. Root may write any file, so only a user sees it.
TEST_F(PrintToolRunTest, CalibrateOnAFileTheUserCannotWriteIsRefused) {
  // Root can write a file whatever its mode, so the run would not be refused.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes any file";
  // Mode 0444 makes the file read-only for its owner; its bytes are compared after the run to show
  // --calibrate stored nothing.
  ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
  const std::string before = ReadFile(settings);
  const auto result = Run({"--calibrate", "--shift-right", "1", settings});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("Permission denied"), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile(settings), before);
}

// "--csv -" is standard input, a pipe or a file, and messages name it "-".
TEST_F(PrintToolRunTest, TheListFromStandardInput) {
  const std::string list = Write("list.csv", "Name1,Addr1\n甲,北京\n乙,上海\n");
  const std::string pdf = (cups.Folder() / "out.pdf").string();
  // The same list arrives through a pipe and as a redirected regular file. The paths are
  // single-quoted for sh, and QUILLORA_PRINT_EXE is joined to the adjacent string literals at
  // compile time.
  for (const std::string& command :
       {"cat '" + list + "' | '" QUILLORA_PRINT_EXE "' --csv - --pdf '" + pdf + "' '" + settings + "'",
        "'" QUILLORA_PRINT_EXE "' --csv - --pdf '" + pdf + "' '" + settings + "' < '" + list + "'"}) {
    SCOPED_TRACE(command);
    fs::remove(pdf);
    // 2>&1 merges standard error into the captured output, so the envelope count can be checked.
    const auto result = RunCommand({"sh", "-c", command + " 2>&1"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("2 envelopes"), std::string::npos) << result.output;
    EXPECT_EQ(test::ReadPdfText(pdf).size(), 2u);
  }
  const auto bad = RunCommand({"sh", "-c",
                               "printf 'Name1,Addr1,Addr1Up\\na,b,3O\\n' | '" QUILLORA_PRINT_EXE "' --csv - --pdf '" +
                                   pdf + "' '" + settings + "' 2>&1"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("quillora-print: -:2:3: Addr1Up"), std::string::npos) << bad.output;
}

// A test page of every sample on the queue: the samples have no address.
TEST_F(PrintToolRunTest, TestPageOfEverySamplePrints) {
  std::size_t printed = 0;
  // Only the .ini files in the samples folder are run; six are expected, so an added or lost
  // sample shows up.
  for (const auto& entry : fs::directory_iterator(QUILLORA_SOURCE_DIR "/data/samples")) {
    if (entry.path().extension() != ".ini") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const auto result = Run({"--test-page", entry.path().string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ++printed;
  }
  EXPECT_EQ(printed, 6u);
  // Every sample's test page must reach the queue as a completed job.
  EXPECT_EQ(cups.WaitForCompletedJobs(printed).size(), printed);
}

// The locale's language for our own words, its character set for every byte;
// what CUPS reports and the Chinese prompts are never translated.
TEST_F(PrintToolRunTest, MessagesFollowTheLocale) {
  // Probes whether the GB18030 locale is installed; a missing one fails the test rather than
  // skipping, since its cases could not pass.
  if (locale_t gb = newlocale(LC_ALL_MASK, "zh_CN.GB18030", static_cast<locale_t>(0))) {
    freelocale(gb);
  } else {
    FAIL() << "the locale zh_CN.GB18030 is not installed; run scripts/setup.sh";
  }
  const std::string badRow = Write("bad.csv", "Name1,Addr1,Addr1Up\na,b,3O\n");
  const std::string pdf = (cups.Folder() / "out.pdf").string();
  const struct {
    const char* lang;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"zh_CN.UTF-8", {"--help"}, "用法：quillora-print [选项] SETTINGS.ini\n"},
      {"zh_CN.UTF-8", {"--csv", badRow, settings}, "bad.csv:2:3: Addr1Up：“3O”不是数字（信封格式有误）\n"},
      {"zh_CN.UTF-8", {"--pdf", pdf, settings}, "1 个信封\n"},
      {"zh_CN.UTF-8", {"--dpi", "9", settings}, "--dpi 和 --outline 须与 --png 同用（参见 quillora-print --help）\n"},
      {"zh_CN.UTF-8", {"--bogus", settings}, "quillora-print: 未知的选项 --bogus（参见 quillora-print --help）\n"},
      {"zh_CN.UTF-8", {"--version"}, "版权所有 (C) "},
      {"zh_CN.GB18030",
       {"--csv", badRow, settings},
       "Addr1Up\xA3\xBA\xA1\xB0"
       "3O\xA1\xB1\xB2\xBB\xCA\xC7\xCA\xFD\xD7\xD6\xA3\xA8\xD0\xC5\xB7\xE2\xB8\xF1\xCA\xBD\xD3\xD0"
       "\xCE\xF3\xA3\xA9\n"},
      {"zh_CN.GB18030",
       {(cups.Folder() / "missing.ini").string()},
       // 没有那个文件或目录, the C library's words, converted once
       "\xC3\xBB\xD3\xD0\xC4\xC7\xB8\xF6\xCE\xC4\xBC\xFE\xBB\xF2\xC4\xBF\xC2\xBC\xA3\xBB"},
      {"zh_TW.UTF-8", {"--help"}, "Usage: quillora-print [options] SETTINGS.ini\n"},
      {"en_US.UTF-8", {"--csv", badRow, settings}, "Addr1Up: '3O' is not a number (信封格式有误)\n"},
      {"C", {"--csv", badRow, settings}, "Addr1Up: '3O' is not a number (" + std::string(6, '?') + ")\n"},
      {"C", {"-P", "nowhere", settings}, "nowhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.args.front());
    // With the other locale variables cleared by SetUp, LANG alone decides; TearDown puts it back.
    // In C, each of the six Chinese characters comes out as '?', and zh_TW gets the English text.
    setenv("LANG", c.lang, 1);
    const auto result = Run(c.args);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

// The messages that the lists and the printing service word follow the
// locale as quillora-print's own do, and stay as they were in English.
TEST_F(PrintToolRunTest, ListAndPrinterMessagesFollowTheLocale) {
  const std::string mixed = Write("mixed.csv", "Name1,Addr1\n王五,北京\nRen\xE9,x\n");
  const std::string wide = Write("wide.csv", "Name1,Addr1\na,b,c\n");
  const std::string list = Write("list.csv", "Name1,Addr1\na,b\n");
  // This driver reports a 5.6 mm unprintable top margin, so an address at Addr1Up=2 starts inside
  // it. --no-wait keeps the run from waiting on the job.
  cups.AddDriverQueue("margins", "postscript-hp:0/ppd/hplip/HP/hp-laserjet_4000_series-ps.ppd");
  cups.AddQueue("paused");
  cups.Pause("paused");
  // A socket path where no scheduler listens, used as CUPS_SERVER for the cases that must fail to
  // connect.
  const std::string unreachable = (cups.Folder() / "nobody.sock").string();
  const std::vector<std::string> inMargin = {"--no-wait", "-P", "margins", "--set", "Addr1Up=2", settings};
  const struct {
    const char* lang;
    std::vector<std::string> args;
    std::string message;
    std::string server = {};  // CUPS_SERVER for this run, the private scheduler otherwise
  } cases[] = {
      {"zh_CN.UTF-8",
       {"--csv", mixed, settings},
       "mixed.csv:3:1: 该值的第 4 个字节（0xE9）不是有效的 UTF-8，而列表其余部分使用此编码\n"},
      {"zh_CN.UTF-8", {"--csv", wide, settings}, "wide.csv:2: 有 3 个值，而列表有 2 列\n"},
      {"zh_CN.UTF-8", inMargin,
       "警告：“北京市海淀区中关村大街1号”在 14 x 2 毫米处起始于打印机上侧 5.6 毫米的不可打印边距内\n"},
      {"zh_CN.UTF-8", {"-P", "paused", settings}, "警告：打印机“paused”已暂停；它的任务要等到恢复后才会打印\n"},
      {"zh_CN.UTF-8", {settings}, "无法连接位于 " + unreachable + " 的打印服务：", unreachable},
      {"zh_CN.UTF-8", {"--csv", list, "--rows", "5-2", settings}, "--rows：“5-2”中有倒序的范围（5-2）"},
      {"zh_CN.GB18030",
       {"-P", "paused", settings},
       // 警告：打印机“paused”已暂停
       "\xBE\xAF\xB8\xE6\xA3\xBA\xB4\xF2\xD3\xA1\xBB\xFA\xA1\xB0paused\xA1\xB1\xD2\xD1\xD4\xDD\xCD\xA3"},
      {"C",
       {"--csv", mixed, settings},
       "mixed.csv:3:1: the value's byte 4 (0xE9) is not valid UTF-8, the encoding of the rest of the list\n"},
      {"C", {"--csv", wide, settings}, "wide.csv:2: has 3 values for 2 columns\n"},
      {"C", inMargin,
       "warning: \"???????????1?\" at 14 x 2 mm starts inside the printer's unprintable top margin of 5.6 mm\n"},
      {"C",
       {"-P", "paused", settings},
       "warning: the printer \"paused\" is paused; its jobs wait until it is resumed\n"},
      {"C", {settings}, "The print scheduler cannot be reached at " + unreachable + ": ", unreachable},
      {"C", {"--csv", list, "--rows", "5-2", settings}, "--rows: '5-2' has a range that runs backwards (5-2)"},
  };
  const std::string server = std::getenv("CUPS_SERVER");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + ::testing::PrintToString(c.args));
    setenv("LANG", c.lang, 1);
    // Each case runs against the private scheduler unless it names its own server; the address is
    // restored after the loop.
    setenv("CUPS_SERVER", c.server.empty() ? server.c_str() : c.server.c_str(), 1);
    const auto result = Run(c.args);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
  setenv("CUPS_SERVER", server.c_str(), 1);
}

// Fontconfig offering no font at all: no output is made, and the message
// says what to install.
TEST_F(PrintToolRunTest, WithoutAChineseFontNothingIsMade) {
  // A fontconfig file listing only an empty font folder, with its cache in the scratch folder, so
  // no font at all is found.
  const fs::path config = Write(
      "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (cups.Folder() / "no-fonts").string() +
                        "</dir><cachedir>" + (cups.Folder() / "font-cache").string() + "</cachedir></fontconfig>\n");
  fs::create_directory(cups.Folder() / "no-fonts");
  // Set for the runs below and unset after the loop, since each check there only records a failure
  // and the loop always finishes.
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
  // Printing, --pdf and --png all stop with status 3 before making any file or job.
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_FALSE(fs::exists(png));
  EXPECT_TRUE(cups.Jobs().empty());
}

}  // namespace
}  // namespace quillora
