/*
 * Checks ProfileFile, which loads a settings file once, answers ReadString and ReadInteger with
 * defaults, and keeps WriteString and WriteInteger in memory until Save. A file over
 * kProfileFileLimit, in UTF-16, holding NUL bytes or ending lines with a lone CR reads as empty,
 * and Save then fails rather than overwrite it. Save failures raise Exception naming the path. A
 * failed, refused or killed save leaves the old file whole, keeps its permissions and adds no
 * other name to the folder. Save writes through symbolic links to their targets.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <set>
#include <thread>

#include "core/base/exception.h"
#include "core/settings/profile_file.h"
#include "core/text/texts.h"
#include "support/in_child.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

using test::InChild;

// Lists the file names in a folder, so a test can see that a save left no stray file beside the
// settings.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// What Save raised, "" when it went through.
std::string SaveError(const std::string& path, std::string_view value) {
  // Loading, writing and saving all sit inside the try, so a failure at any step comes back as
  // text. Only Exception is caught, and anything else fails the test.
  try {
    ProfileFile ini(path);
    ini.WriteString("Config", "Name1", value);
    ini.Save();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(ProfileFile, MissingFileReadsAsEmptyAndIsCreatedBySave) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  ProfileFile ini(path);
  EXPECT_EQ(ini.ReadString("Config", "Name1", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("Config", "FormLeft", 7), 7);
  ini.WriteString("Config", "Name1", "x");
  ini.WriteInteger("Config", "FormLeft", -5);
  EXPECT_FALSE(FileExists(path));  // nothing reaches the disk before Save
  ini.Save();
  EXPECT_EQ(ReadFile(path), "[Config]\nName1=x\nFormLeft=-5\n");
  // The folder itself does not count as an existing file.
  EXPECT_FALSE(FileExists(folder.path()));
}

// Decimal text takes an optional sign and must fit a signed 32-bit number. Hex after 0x, 0X, $, x
// or X takes no sign and wraps, so $FFFFFFFF becomes -1, though more than 32 bits, as in
// 0x100000000, is refused. Blanks, fractions, exponents and stray characters are refused. $aB is
// 10 × 16 + 11 = 171.
TEST(ProfileFile, WholeNumbers) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"-20", -20},
      {"+5", 5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"0x10", 16},
      {"0X1f", 31},
      {"$10", 16},
      {"$aB", 171},
      {"x10", 16},
      {"X10", 16},
      {"$FFFFFFFF", -1},
      {"0x7FFFFFFF", INT_MAX},
      {"", {}},
      {"12px", {}},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"0x100000000", {}},
      {"$", {}},
      {"0x", {}},
      {"x", {}},
      {"+-1", {}},
      {"-", {}},
      {"$-1", {}},
      {"-$10", {}},
      {" 1", {}},
      {"1 ", {}},
      {"1.0", {}},
      {"1e3", {}},
      {"0x0x1", {}},
      {"\xA3\xB1", {}},  // full-width digit one
  };
  for (const auto& c : cases) EXPECT_EQ(ParseProfileInteger(c.text), c.value) << c.text;

  // The default 42 is none of the values written, so a failed read cannot pass. ReadInteger sees
  // each write before any Save.
  TempFolder folder;
  ProfileFile ini(folder.Path("numbers.ini"));
  for (const int value : {0, -1, INT_MIN, INT_MAX}) {
    ini.WriteInteger("S", "K", value);
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), value);
  }
}

TEST(ProfileFile, LongTextsComeBackWhole) {
  std::string chinese;
  for (int i = 0; i < 2100; ++i) chinese += ToTexts("中");
  TempFolder folder;
  const std::string path = folder.Path("long.ini");
  // Each value must come back uncut. The leading "a" places the same long text one byte later in
  // the file.
  for (const std::string& value : {chinese, "a" + chinese, std::string(5000, 'a')}) {
    ProfileFile writer(path);
    writer.WriteString("Config", "Addr1", value);
    writer.Save();
    EXPECT_EQ(ProfileFile(path).ReadString("Config", "Addr1", ""), value);
  }
  // A long default also comes back whole when the key is missing.
  EXPECT_EQ(ProfileFile(path).ReadString("Config", "Missing", chinese), chinese);
}

TEST(ProfileFile, FileOverTheLimitIsNeitherReadNorReplaced) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Sparse: a file of 2 GB that takes no room, and would take 2 GB to read.
  const struct {
    std::size_t size;
    bool tooLarge;
  } cases[] = {{kProfileFileLimit, false}, {kProfileFileLimit + 1, true}, {std::size_t{2} << 30, true}};
  for (const auto& c : cases) {
    const std::string head = "[Config]\nName1=x\n";
    if (c.tooLarge) {
      WriteFile(path, head);
      std::filesystem::resize_file(path, c.size);
    } else {
      WriteFile(path, head + std::string(c.size - head.size(), ' '));  // NUL bytes would be refused
    }
    ProfileFile ini(path);
    EXPECT_EQ(ini.TooLarge(), c.tooLarge) << c.size;
    EXPECT_EQ(ini.ReadString("Config", "Name1", "none"), c.tooLarge ? "none" : "x") << c.size;
    EXPECT_EQ(SaveError(path, "y"), c.tooLarge ? "Unable to write to " + path : "") << c.size;
    if (c.tooLarge) {
      EXPECT_EQ(std::filesystem::file_size(path), c.size);
    }
  }
}

// UTF-16 as a text editor writes it: each ASCII byte with a NUL beside it.
std::string Utf16(std::string_view ascii, bool littleEndian) {
  std::string out;
  // "AB" becomes A, NUL, B, NUL in little-endian order and NUL, A, NUL, B in big-endian order.
  for (const char c : ascii) out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST(ProfileFile, TextItCannotReadIsRefusedByNameAndKept) {
  const std::string lines = "[Config]\nName1=x\n";
  const std::string utf16 = "The settings file is in UTF-16 or holds NUL bytes and was not read";
  const std::string crOnly = "The settings file ends its lines with CR alone and was not read";
  const struct {
    const char* name;
    std::string text;
    std::string refusal;  // its start; "" for a file that is read
  } cases[] = {
      {"UTF-16 LE with a byte-order mark", "\xFF\xFE" + Utf16(lines, true), utf16},
      {"UTF-16 BE with a byte-order mark", "\xFE\xFF" + Utf16(lines, false), utf16},
      {"UTF-16 LE without one", Utf16(lines, true), utf16},
      {"UTF-16 BE without one", Utf16(lines, false), utf16},
      {"a NUL in 8-bit text", "[Config]\nName1=x\nName2=a" + std::string(1, '\0') + "b\n", utf16},
      {"CR line ends", "[Config]\rName1=x\r", crOnly},
      {"CR line ends, the last line without one", "[Config]\rName1=x", crOnly},
      {"one CR among CR LF", "[Config]\r\nName1=x\r\nName2=a\rb\r\n", crOnly},
      {"a CR at the very end", "[Config]\nName1=x\r", crOnly},
      {"LF", lines, ""},
      {"CR LF", "[Config]\r\nName1=x\r\n", ""},
      {"CR LF and LF mixed", "[Config]\r\nName1=x\n", ""},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + lines, ""},
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Each refusal starts with its message and ends with ": " and the path. The file then reads as
  // empty, Save fails and its bytes stay as written. A single CR anywhere, even as the very last
  // byte, is enough for a refusal, while LF and CR LF may mix freely.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.text);
    const ProfileFile ini(path);
    if (c.refusal.empty()) {
      EXPECT_EQ(ini.Refusal(), "");
      EXPECT_EQ(ini.ReadString("Config", "Name1", "none"), "x");
      EXPECT_EQ(SaveError(path, "y"), "");
      continue;
    }
    EXPECT_TRUE(ini.Refusal().starts_with(c.refusal)) << ini.Refusal();
    EXPECT_TRUE(ini.Refusal().ends_with(": " + path)) << ini.Refusal();
    EXPECT_EQ(ini.ReadString("Config", "Name1", "none"), "none");
    EXPECT_EQ(SaveError(path, "y"), "Unable to write to " + path);
    EXPECT_EQ(ReadFile(path), c.text);
  }
}

TEST(ProfileFileSave, FailureNamesThePathAndLeavesNothingBehind) {
  TempFolder folder;
  WriteFile(folder.Path("file"), "a file");
  std::filesystem::create_directory(folder.Path("folder"));
  std::filesystem::create_symlink("loop", folder.Path("loop"));
  const std::set<std::string> before = Names(folder.path());
  // A regular file used as a folder, and a missing folder, fail at the write with the system's
  // reason. A folder, or a link pointing to itself, given as the file is refused as unreadable, so
  // no reason follows.
  for (const auto& [path, reason] : {std::pair{folder.Path("file/QLR0.ini"), "Not a directory"},
                                     {folder.Path("missing/QLR0.ini"), "No such file or directory"},
                                     {folder.Path("folder"), ""},  // refused as unreadable, before any write
                                     {folder.Path("loop"), ""}}) {
    EXPECT_EQ(SaveError(path, "x"), "Unable to write to " + path + (*reason ? std::string(": ") + reason : ""));
  }
  // The same names before and after show that no temporary file stayed behind.
  EXPECT_EQ(Names(folder.path()), before);
  EXPECT_EQ(ReadFile(folder.Path("file")), "a file");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path("folder")));
}

TEST(ProfileFileSave, UnwritableFolderOrFileKeepsTheOldFile) {
  TempFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  // The three cases are a folder where no new file may be made, a read-only file in an open
  // folder, and a file that may be written but not read.
  const std::string old = "[Config]\nName1=old\n";
  const std::string closedFolder = folder.Path("closed");
  const std::string readOnlyFile = folder.Path("read-only file");
  const std::string unreadableFile = folder.Path("unreadable file");  // replacing it would lose what we cannot see
  for (const auto& [sub, folderMode, fileMode] :
       {std::tuple{closedFolder, 0555, 0644}, {readOnlyFile, 0777, 0444}, {unreadableFile, 0777, 0222}}) {
    std::filesystem::create_directory(sub);
    WriteFile(sub + "/QLR0.ini", old);
    ::chmod((sub + "/QLR0.ini").c_str(), fileMode);
    ::chmod(sub.c_str(), folderMode);
  }
  for (const std::string& sub : {closedFolder, readOnlyFile, unreadableFile}) {
    const std::string path = sub + "/QLR0.ini";
    // Root writes regardless of permission bits, so the save runs as nobody.
    const std::string result = InChild([&] {
      // Supplementary groups are dropped first and the user last, because once the user is nobody
      // the process can no longer change its groups.
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        return std::string("no other user");
      }
      return SaveError(path, "new");
    });
    // A child that could not give up root reports it, and the test is skipped rather than failed.
    if (result == "no other user") GTEST_SKIP() << "cannot switch to another user";
    // The unreadable file is refused before any write, without a reason.
    EXPECT_EQ(result, "Unable to write to " + path + (sub == unreadableFile ? "" : ": Permission denied"));
    ::chmod(path.c_str(), 0644);
    // The file was just opened to reading, so even the unreadable one can show its old text
    // untouched, with no other name beside it.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Names(sub), std::set<std::string>{"QLR0.ini"});
  }
  ::chmod(closedFolder.c_str(), 0755);
}

TEST(ProfileFileSave, WriteFailingMidwayKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "[Config]\nName1=old\n");
  // A file size limit makes the disk "full" after 4 KiB, for root as well.
  const std::string result = InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored so that passing the 4096-byte limit makes the write fail with "File too
    // large" instead of killing the child. The 100000-byte value cannot fit.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return SaveError(path, std::string(100000, 'x'));
  });
  EXPECT_EQ(result, "Unable to write to " + path + ": File too large");
  // Nothing of the half-done save remains.
  EXPECT_EQ(ReadFile(path), "[Config]\nName1=old\n");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"QLR0.ini"});
}

TEST(ProfileFileSave, KilledSaveLeavesTheOldOrTheNewFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Each text is over 256 KiB (1 << 18 bytes), so a save lasts long enough for a kill to land
  // inside it.
  const std::string values[2] = {std::string(1 << 18, 'a'), std::string(1 << 18, 'b')};
  const std::string texts[2] = {"[Config]\nName1=" + values[0] + "\n", "[Config]\nName1=" + values[1] + "\n"};
  WriteFile(path, texts[0]);
  constexpr int kRounds = 60;
  for (int round = 0; round < kRounds; ++round) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(saved[0]);
      // The child saves b, then a, then b and so on without end, sending one byte after each save
      // until it is killed.
      for (int i = 1;; ++i) {
        ProfileFile ini(path);
        ini.WriteString("Config", "Name1", values[i % 2]);
        ini.Save();
        if (::write(saved[1], "s", 1) != 1) ::_exit(1);
      }
    }
    ::close(saved[1]);
    // The kill falls at a different point of a save each round: a fraction
    // of the time one save took on this machine just now.
    char byte;
    // The first byte marks one finished save, and the gap to the second times a whole save. Round
    // r then sleeps r/60 of that time, so round 0 kills at once and round 59 kills near the end of
    // a save.
    ASSERT_EQ(::read(saved[0], &byte, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(::read(saved[0], &byte, 1), 1);
    const auto oneSave = std::chrono::steady_clock::now() - start;
    std::this_thread::sleep_for(oneSave * round / kRounds);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(saved[0]);
    const std::string text = ReadFile(path);
    // Whatever the moment of the kill, the file holds one of the two full texts, never a mix or a
    // cut.
    EXPECT_TRUE(text == texts[0] || text == texts[1]) << "round " << round << ", " << text.size() << " bytes";
  }
}

TEST(ProfileFileSave, KeepsThePermissionsOfTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "old");
  ::chmod(path.c_str(), 0604);
  // Replacing the file keeps its mode 0604. A new file follows the umask instead, and 027 takes
  // away group write and all of the others' bits, giving 0640.
  SaveError(path, "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  const mode_t previous = ::umask(027);
  EXPECT_EQ(SaveError(folder.Path("new.ini"), "new"), "");
  ::umask(previous);
  ASSERT_EQ(::stat(folder.Path("new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileFileSave, WritesThroughSymbolicLinks) {
  TempFolder links, targets;
  WriteFile(targets.Path("real.ini"), "[Config]\nName1=old\n");
  std::filesystem::create_symlink(targets.Path("real.ini"), links.Path("absolute.ini"));
  std::filesystem::create_symlink("absolute.ini", links.Path("chain.ini"));
  std::filesystem::create_symlink("../" + std::filesystem::path(targets.path()).filename().string() + "/dangling.ini",
                                  links.Path("dangling.ini"));
  // A save through an absolute link, or through a link to that link, rewrites the real file. A
  // dangling link gets its target made, the links stay links, and no other file appears in either
  // folder.
  for (const char* name : {"absolute.ini", "chain.ini"}) {
    EXPECT_EQ(SaveError(links.Path(name), name), "");
    EXPECT_EQ(ReadFile(targets.Path("real.ini")), std::string("[Config]\nName1=") + name + "\n");
  }
  EXPECT_EQ(SaveError(links.Path("dangling.ini"), "new"), "");
  EXPECT_EQ(ReadFile(targets.Path("dangling.ini")), "[Config]\nName1=new\n");
  for (const char* name : {"absolute.ini", "chain.ini", "dangling.ini"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(links.Path(name))) << name;
  }
  EXPECT_EQ(Names(links.path()), (std::set<std::string>{"absolute.ini", "chain.ini", "dangling.ini"}));
  EXPECT_EQ(Names(targets.path()), (std::set<std::string>{"real.ini", "dangling.ini"}));
}

}  // namespace
}  // namespace quillora
