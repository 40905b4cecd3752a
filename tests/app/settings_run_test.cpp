// The program run as a child process: which settings file its command line
// chooses, what it loads into the window and what it writes at exit.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/program_run.h"
#include "core/text/texts.h"
#include "support/temp_folder.h"

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// The eighteen text keys in file order; with FormLeft and FormTop they make up the twenty keys
// that SettingsText writes.
const char* const kTextKeys[] = {
    "Name1",          "Addr1",         "Postcode1",     "Name2",       "Addr2",         "Postcode2",
    "EnvelopeLength", "EnvelopeWidth", "Postcode1Left", "Postcode1Up", "Postcode1Gap",  "Postcode1Height",
    "Addr1Left",      "Addr1Up",       "Addr2Left",     "Addr2Up",     "Postcode2Left", "Postcode2Up",
};

Outcome RunProgram(const fs::path& program, const QStringList& arguments, const fs::path& workingFolder,
                   bool asOtherUser = false) {
  // ProgramRun's members in aggregate order: arguments, working folder, program, then asOtherUser.
  // No signal is set, so the run waits for the program to exit on its own.
  ProgramRun run{arguments, workingFolder, program, asOtherUser};
  const Outcome outcome = RunProgram(run);
  EXPECT_FALSE(outcome.crashed);
  return outcome;
}

// Runs the program from its build location.
Outcome RunProgram(const QStringList& arguments, const fs::path& workingFolder, bool asOtherUser = false) {
  return RunProgram(QUILLORA_PROGRAM, arguments, workingFolder, asOtherUser);
}

QString Arg(const std::string& path) { return QString::fromStdString(path); }

// Every file and folder below root, as paths relative to it.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.insert(fs::relative(entry.path(), root).string());
  }
  return names;
}

// A settings file with the twenty keys in their order.
std::string SettingsText(const std::vector<std::string>& values, int left, int top) {
  std::string text = "[Config]\n";
  // values.at throws if fewer than eighteen values are given.
  for (std::size_t i = 0; i < std::size(kTextKeys); ++i) text += kTextKeys[i] + ("=" + values.at(i)) + "\n";
  return text + "FormLeft=" + std::to_string(left) + "\nFormTop=" + std::to_string(top) + "\n";
}

TEST(SettingsRun, FirstRunWritesEveryKeyBesideTheProgram) {
  TempFolder folder;
  const fs::path programFolder = folder.Path("bin");
  const fs::path elsewhere = folder.Path("elsewhere");
  fs::create_directory(programFolder);
  fs::create_directory(elsewhere);
  // A copy, so that the program's own folder is one of the test's.
  const fs::path program = programFolder / "quillora";
  // The copy puts the program's folder inside the test's, and the file is expected to appear there
  // even though the program runs from elsewhere.
  fs::copy_file(QUILLORA_PROGRAM, program);

  const Outcome outcome = RunProgram(program, {}, elsewhere);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.boxes, "");
  // With eighteen empty values every key is still written, empty, and 269 and 175 are written as
  // the form's position.
  EXPECT_EQ(ReadFile(programFolder / "QLR0.ini"), SettingsText(std::vector<std::string>(18), 269, 175));
  // The working folder elsewhere stays empty: the file goes beside the program and nothing else is
  // left.
  EXPECT_EQ(Tree(folder.path()), (std::set<std::string>{"bin", "bin/QLR0.ini", "bin/quillora", "elsewhere"}));
}

TEST(SettingsRun, TextsLoadIntoTheFieldsAndTypingIsSavedAtExit) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // The values include "abc" for Addr2Left and an equals sign inside an address; the probe doesn't
  // touch them, so they must come back as they were.
  std::vector<std::string> values = {ToTexts("张三"),
                                     ToTexts("北京市海淀区中关村大街1号"),
                                     "100080",
                                     ToTexts("李四"),
                                     ToTexts("上海市 = 浦东新区"),
                                     "200120",
                                     "220",
                                     "110",
                                     "14",
                                     "12",
                                     "10",
                                     "5",
                                     "14",
                                     "30",
                                     "abc",
                                     "80",
                                     "195",
                                     "101"};
  WriteFile(path, SettingsText(values, 100, 50));

  // The probe types "先生" after the name and "9x" over the sender postcode's top.
  const Outcome outcome = RunProgram({Arg(path), "type"}, folder.path());
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.boxes, "");
  // Only the two typed fields change: the name at index 0 and Postcode2Up at index 17.
  values[0] = ToTexts("张三先生");
  values[17] = "9x";
  EXPECT_EQ(ReadFile(path), SettingsText(values, 100, 50));
}

TEST(SettingsRun, UntypedFieldsKeepTheirBytesAndTypingIsWrittenInTheFilesEncoding) {
  std::string longAddress;
  // 2100 repeats give a value far longer than any other field.
  for (int i = 0; i < 2100; ++i) longAddress += "路";
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  for (const bool utf8 : {false, true}) {
    // On the first pass texts are written as ToTexts gives them, the GB18030 case that the failure
    // message names, and on the second pass as UTF-8.
    const auto encoded = [&](const char* text) { return utf8 ? std::string(text) : ToTexts(text); };
    std::vector<std::string> values(18);
    values[0] = encoded("张三");
    // Bytes that are not valid in either encoding, placed in two fields the probe never types
    // into.
    values[1] =
        "A\x80"
        "B";
    values[2] = "A\xFF";
    // On each pass Name2 holds the other encoding's bytes, and they must be written back
    // unchanged.
    values[3] = utf8 ? ToTexts("李四") : "中文";  // the other encoding's bytes
    values[4] = encoded(longAddress.c_str());
    values[17] = "101";
    // A prefix given only to the UTF-8 file and expected back at its head.
    const std::string mark = utf8 ? "\xEF\xBB\xBF" : "";
    WriteFile(path, mark + SettingsText(values, 100, 50));

    // The probe types "先生" after the name and "9x" over the sender postcode's top.
    const Outcome outcome = RunProgram({Arg(path), "type"}, folder.path());
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.boxes, "");
    values[0] = encoded("张三先生");
    values[17] = "9x";
    EXPECT_EQ(ReadFile(path), mark + SettingsText(values, 100, 50)) << (utf8 ? "UTF-8" : "GB18030");
  }
}

TEST(SettingsRun, UnwritableFolderIsReportedAtExitAndKeepsTheOldFile) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  // Others can pass through the test folder; the closed folder is made read-only and its file
  // writable by its owner only, so the other user can read the settings but cannot write them.
  const std::string closed = folder.Path("closed");
  const std::string path = closed + "/QLR0.ini";
  const std::string old = "[Config]\nName1=old\n";
  fs::create_directory(closed);
  WriteFile(path, old);
  ::chmod(path.c_str(), 0644);
  ::chmod(closed.c_str(), 0555);
  // The build folder may lie where nobody cannot go (under /root, say).
  const fs::path program = folder.Path("quillora_exit_probe");
  fs::copy_file(QUILLORA_PROGRAM, program);

  // Permissions are restored right after the run, before any check, so that the temporary folder
  // can still be removed.
  const Outcome outcome = RunProgram(program, {Arg(path), "type"}, folder.path(), true);
  ::chmod(closed.c_str(), 0755);
  // 77 is the exit code the child gives when setgroups, setgid or setuid fails.
  if (outcome.exitCode == 77) GTEST_SKIP() << "cannot switch to another user";
  EXPECT_EQ(outcome.exitCode, 0);
  // In Chinese, whatever the locale, as every box of the window.
  EXPECT_EQ(outcome.boxes, "box error|quillora_exit_probe|无法写入 " + path + "：Permission denied.\n");
  // The old file is left intact and no other file is left beside it in the closed folder.
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(Tree(closed), std::set<std::string>{"QLR0.ini"});
}

// Read as empty fields, such a file would be appended to at exit.
TEST(SettingsRun, FileInAnEncodingOrLineEndsNotReadIsReportedAndKept) {
  std::string utf16 = "\xFF\xFE";
  // After the two-byte prefix, each character is followed by a zero byte.
  for (const char c : std::string("[Config]\r\nName1=x\r\n")) utf16 += std::string{c, '\0'};
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {utf16, "为 UTF-16 编码或含有 NUL 字节，未读取（请以 UTF-8 或 GB18030 保存）"},
      {"[Config]\rName1=x\r", "仅以 CR 结束各行，未读取（请以 LF 或 CR LF 结束各行）"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = folder.Path("QLR0.ini");
    WriteFile(path, c.text);
    const Outcome outcome = RunProgram({Arg(path), "type"}, folder.path());
    EXPECT_EQ(outcome.exitCode, 0);
    // Two boxes: first the reason, when the file is loaded, then the refusal to write at exit; the
    // file keeps its bytes and no other file appears.
    EXPECT_EQ(outcome.boxes, "box error|quillora_exit_probe|设置文件" + c.reason + "：" + path +
                                 ".\nbox error|quillora_exit_probe|无法写入 " + path + ".\n");
    EXPECT_EQ(ReadFile(path), c.text);
    EXPECT_EQ(Tree(folder.path()), std::set<std::string>{"QLR0.ini"});
  }
}

// Another window, or an editor, writes the file while this window runs.
TEST(SettingsRun, ExitWritesOnlyWhatTheWindowChanged) {
  TempFolder folder;
  const std::string path = folder.Path("two.ini");
  std::vector<std::string> values(18);
  values[0] = ToTexts("张三");
  values[1] = "old address";
  WriteFile(path, SettingsText(values, 100, 50));
  std::vector<std::string> other = values;
  other[0] = ToTexts("王五");  // the window types into this one too
  other[1] = "new address";
  // After the window has read the file, the other writer changes Name1 and Addr1 and adds a
  // printer section.
  const std::string otherText = SettingsText(other, 100, 50) + "[Printer office]\nTurn=180\n";

  ProgramRun run{{Arg(path), "typed"}, folder.path()};
  run.signal = SIGTERM;
  // The signal waits until the probe has printed typed, and beforeSignal rewrites the file just
  // before the signal is sent.
  run.readyWhen = "typed";
  run.beforeSignal = [&] { WriteFile(path, otherText); };
  const Outcome outcome = RunProgram(run);
  EXPECT_FALSE(outcome.crashed);
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.boxes, "");
  // The window's typed Name1 wins over the other writer's, Addr1 keeps the other writer's value
  // and the added section survives; the conflict over Name1 is reported on standard error.
  std::vector<std::string> expected = other;
  expected[0] = ToTexts("张三先生");
  expected[17] = "9x";
  EXPECT_EQ(ReadFile(path), SettingsText(expected, 100, 50) + "[Printer office]\nTurn=180\n");
  EXPECT_NE(outcome.errors.find("quillora: " + path +
                                ": Name1 had been changed by another program since this window read the file; this "
                                "window's values were kept\n"),
            std::string::npos)
      << outcome.errors;
}

TEST(SettingsRun, FirstArgumentNamesTheFileAsGiven) {
  const struct {
    const char* name;
    std::string file;                    // below the test's folder
    std::string folder;                  // the working folder, below the test's folder
    std::vector<std::string> arguments;  // "@" stands for the test's folder
  } cases[] = {
      {"path with blanks", "my envelopes/QLR0 copy.ini", "", {"@/my envelopes/QLR0 copy.ini"}},
      {"second argument ignored", "first.ini", "", {"@/first.ini", "@/second.ini"}},
      {"relative path", "work/sub/rel.ini", "work", {"sub/rel.ini"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path root = folder.path();
    const fs::path file = root / c.file;
    fs::create_directories(file.parent_path());
    WriteFile(file, ToTexts("[Config]\nName1=王五\n"));
    const std::string second = ToTexts("[Config]\nName1=赵六\n");
    WriteFile(root / "second.ini", second);
    std::set<std::string> before = Tree(root);

    QStringList arguments;
    for (std::string argument : c.arguments) {
      // A leading @ becomes the test's folder; the relative case has no @, so it resolves against
      // the working folder, work.
      if (argument.starts_with('@')) argument.replace(0, 1, root.string());
      arguments << Arg(argument);
    }
    // In the first two cases root / "" is the test folder itself.
    const Outcome outcome = RunProgram(arguments, root / c.folder);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.boxes, "");
    // Loaded at start and written back with every key at exit.
    const std::string saved = ReadFile(file);
    EXPECT_NE(saved.find(ToTexts("\nName1=王五\n")), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nPostcode2Up=\n"), std::string::npos) << saved;
    // The second argument's file is neither read into the window nor written.
    EXPECT_EQ(ReadFile(root / "second.ini"), second);
    // No file appears or disappears: the named file is written where it already is.
    EXPECT_EQ(Tree(root), before);
  }
}

}  // namespace
}  // namespace quillora::test
