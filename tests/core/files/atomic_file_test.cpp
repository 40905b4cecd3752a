/*
 * Checks atomic file replacement. The subjects are WriteFileAtomically, ReplacementFile and
 * ReplacementSeries, which replaces several files all or none. A ReplacementFile is made for a
 * path, filled by Write or by another writer through writablePath, then shown by Commit or dropped
 * on destruction. Failures are thrown as FileWriteError, carrying a kind and the message "Unable
 * to write to <path>: <reason>". Failures are forced with file size and descriptor limits, a tiny
 * tmpfs, FIFOs, links, a hidden /proc and killed processes. Each time the tests check that the old
 * content stays and no temporary is left beside it. Tests that need root skip themselves
 * otherwise.
 */
#include "core/files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include "support/in_child.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// Used only as numeric owners for chown and lchown.
constexpr uid_t kNobody = 65534;
constexpr uid_t kDaemon = 1;

// Lists the folder's entries by file name, so a leftover temporary shows up as an extra name.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The failure a write raises, if any.
std::optional<FileWriteError> WriteError(const std::string& path, std::string_view content) {
  // Returning the error by value lets a test inspect kind() and what() after the throw.
  try {
    WriteFileAtomically(path, content);
  } catch (const FileWriteError& e) {
    return e;
  }
  return std::nullopt;
}

// A tmpfs of a few KiB mounted on a folder, for as long as the object lives.
class SmallDisk {
 public:
  // Mounting needs privilege. If it fails, mounted() is false and the destructor does nothing.
  explicit SmallDisk(const std::string& where) : where_(where) {
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  // MNT_DETACH unmounts even while something under the folder is still open.
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string where_;
  bool mounted_ = false;
};

TEST(ReplacementFile, AFailedWriteNamesThePathAndTheReasonAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "old");
  // A file size limit fails the write as a full disk would, for anyone.
  const std::string result = test::InChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored just above, so a write past this 16 KiB limit fails with "File too large"
    // instead of ending the process.
    const rlimit limit{16 * 1024, 16 * 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
    const auto error = WriteError(path, std::string(64 * 1024, 'x'));
    if (!error) return std::string("written");
    const std::string kind = error->kind() == FileWriteError::Kind::kFailed ? "failed: " : "other: ";
    // What fits is written.
    const auto fits = WriteError(path, std::string(4096, 'y'));
    // The outcomes come back as one string; " then" appears only if the 4 KiB write failed too.
    return kind + error->what() + (fits ? std::string(" then ") + fits->what() : "");
  });
  // The failed 64 KiB write kept the old file, and the 4 KiB write then replaced it. No temporary
  // is left in the folder.
  EXPECT_EQ(result, "failed: Unable to write to " + path + ": File too large");
  EXPECT_EQ(ReadFile(path), std::string(4096, 'y'));
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"QLR0.ini"});
}

TEST(ReplacementFile, WithRootToMountOneAFullDiskKeepsTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  TempFolder folder;
  const SmallDisk disk(folder.path());
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount tmpfs";
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "old");
  // 64 KiB cannot fit in the 16 KiB tmpfs, so the write fails with "No space left on device".
  const auto error = WriteError(path, std::string(64 * 1024, 'x'));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), FileWriteError::Kind::kFailed);
  EXPECT_EQ(std::string(error->what()), "Unable to write to " + path + ": No space left on device");
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"QLR0.ini"});
  // What fits is written.
  EXPECT_FALSE(WriteError(path, std::string(4096, 'y')));
  EXPECT_EQ(ReadFile(path), std::string(4096, 'y'));
}

TEST(ReplacementFile, RefusesWhatIsNoRegularFileAndLeavesItAsItIs) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.Path("folder"));
  std::filesystem::create_symlink("/dev/null", folder.Path("null link"));
  std::filesystem::create_symlink("fifo", folder.Path("fifo link"));
  // A target that is not a regular file, reached directly or through links, is refused as
  // kNotRegularFile. A trailing slash or a missing parent fails in the system call instead, and is
  // reported as kFailed with the system's reason.
  const struct {
    std::string path;
    FileWriteError::Kind kind;
    const char* reason;
    std::filesystem::file_type typeAfter;
  } cases[] = {
      {"/dev/null", FileWriteError::Kind::kNotRegularFile, "not a regular file", std::filesystem::file_type::character},
      {folder.Path("fifo"), FileWriteError::Kind::kNotRegularFile, "not a regular file",
       std::filesystem::file_type::fifo},
      {folder.Path("fifo link"), FileWriteError::Kind::kNotRegularFile, "not a regular file",
       std::filesystem::file_type::fifo},
      {folder.Path("null link"), FileWriteError::Kind::kNotRegularFile, "not a regular file",
       std::filesystem::file_type::character},
      {folder.Path("folder"), FileWriteError::Kind::kNotRegularFile, "not a regular file",
       std::filesystem::file_type::directory},
      {folder.Path("folder/"), FileWriteError::Kind::kFailed, "Is a directory", std::filesystem::file_type::directory},
      {folder.Path("missing/x"), FileWriteError::Kind::kFailed, "No such file or directory",
       std::filesystem::file_type::not_found},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto error = WriteError(c.path, "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), c.kind);
    EXPECT_EQ(std::string(error->what()), "Unable to write to " + c.path + ": " + c.reason);
    // Each target keeps its type: nothing is put in place of a device, FIFO or folder.
    EXPECT_EQ(std::filesystem::status(c.path).type(), c.typeAfter);
  }
  // No temporary is left inside the folder or beside the others.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path("folder")));
  EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"fifo", "fifo link", "folder", "null link"}));
}

TEST(ReplacementFile, FollowsLinksToTheirTargetAndKeepsThem) {
  TempFolder folder, targets;
  // Shared and sticky as /tmp is: our own links are followed there.
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  std::filesystem::create_directory(targets.Path("inner"));
  const struct {
    const char* link;
    std::string target;   // as the link holds it
    std::string written;  // the file that gets the content
  } cases[] = {
      {"absolute", targets.Path("QLR0.ini"), targets.Path("QLR0.ini")},
      {"relative", "../" + std::filesystem::path(targets.path()).filename().string() + "/inner/QLR0.ini",
       targets.Path("inner/QLR0.ini")},
      {"chained", folder.Path("absolute"), targets.Path("QLR0.ini")},
      {"to a new file", targets.Path("inner/new.ini"), targets.Path("inner/new.ini")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // The new-file case has no target yet; the target must be created through the link.
    if (std::string(c.link) != "to a new file") WriteFile(c.written, "old");
    const std::string link = folder.Path(c.link);
    std::filesystem::create_symlink(c.target, link);
    const auto error = WriteError(link, std::string("new ") + c.link);
    // The message after << is built only when the check fails, so error holds a value whenever it
    // is read.
    EXPECT_FALSE(error) << error->what();
    EXPECT_EQ(ReadFile(c.written), std::string("new ") + c.link);
    // The link stays a link; only the file it leads to is replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }

  // Two links pointing at each other fail with "Too many levels of symbolic links". A link to /
  // resolves to a directory and fails with "Is a directory".
  std::filesystem::create_symlink("loop b", folder.Path("loop a"));
  std::filesystem::create_symlink("loop a", folder.Path("loop b"));
  std::filesystem::create_symlink("/", folder.Path("root"));
  const struct {
    const char* link;
    const char* reason;
  } refused[] = {
      {"loop a", "Too many levels of symbolic links"},
      {"root", "Is a directory"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.link);
    const auto error = WriteError(folder.Path(c.link), "new");
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), "Unable to write to " + folder.Path(c.link) + ": " + c.reason);
  }
}

TEST(ReplacementFile, WithRootToMakeLinksOfOtherUsersFollowsInASharedFolderOnlyOursOrTheOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root";
  TempFolder folder, targets;
  ::chmod(targets.path().c_str(), 0755);
  // In a sticky, world-writable folder, a link is followed only if the running user (root here) or
  // the folder's owner owns it; otherwise the write fails as kUnsafeLink. Without the sticky bit
  // or world write, the link owned by nobody is followed.
  const struct {
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool followed;
  } cases[] = {
      {01777, 0, kNobody, false},       // another user's link in a /tmp of ours
      {01777, 0, 0, true},              // our own
      {01777, kNobody, kNobody, true},  // the folder owner's
      {01777, kNobody, kDaemon, false},
      {00777, 0, kNobody, true},  // not sticky: the folder's owner lets anyone place links
      {01775, 0, kNobody, true},  // not world-writable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << std::dec << " folder of " << c.folderOwner
                                    << ", link of " << c.linkOwner);
    const std::string shared = folder.Path("shared");
    std::filesystem::create_directory(shared);
    // Group 0 is used for both the folder and the link; only the user ids vary between cases.
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const std::string target = targets.Path("QLR0.ini");
    WriteFile(target, "old");
    const std::string link = shared + "/QLR0.ini";
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);

    const auto error = WriteError(link, "new");
    if (c.followed) {
      EXPECT_FALSE(error) << error->what();
      EXPECT_EQ(ReadFile(target), "new");
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->kind(), FileWriteError::Kind::kUnsafeLink);
      // Only the message's prefix is checked; the reason after it is not pinned.
      EXPECT_EQ(std::string(error->what()).rfind("Unable to write to " + link + ": ", 0), 0u) << error->what();
      EXPECT_EQ(ReadFile(target), "old");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // The shared folder is removed so the next case rebuilds it with its own owner and mode.
    std::filesystem::remove_all(shared);
  }
}

// What was checked is what is written: a folder swapped for a link while the
// content is written does not send the file where the link points.
TEST(ReplacementFile, GoesIntoTheFolderItCheckedThoughItsPathChangesMeanwhile) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path("checked"));
  std::filesystem::create_directory(folder.Path("elsewhere"));
  // The folder the file goes into is fixed here, at construction.
  ReplacementFile file(folder.Path("checked/QLR0.ini"));
  file.Write("new");
  // The checked folder is swapped for a link to elsewhere between Write and Commit. Commit must
  // still land in the renamed folder.
  std::filesystem::rename(folder.Path("checked"), folder.Path("moved"));
  std::filesystem::create_directory_symlink(folder.Path("elsewhere"), folder.Path("checked"));
  file.Commit();
  EXPECT_EQ(ReadFile(folder.Path("moved/QLR0.ini")), "new");
  EXPECT_TRUE(Names(folder.Path("elsewhere")).empty());
}

TEST(ReplacementFile, WrittenByNameOrDescriptorAndInvisibleUntilCommitted) {
  TempFolder folder;
  const std::string path = folder.Path("out.pdf");
  WriteFile(path, "old");
  {
    // While it is written, the temporary does not show in the folder listing. Destroying it
    // without Commit keeps the old content.
    ReplacementFile file(path);
    file.Write("dropped");
    EXPECT_EQ(Names(folder.path()), std::set<std::string>{"out.pdf"});
  }
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"out.pdf"});

  // As a library that takes a file name would: open it, truncating, write, close.
  ReplacementFile file(path);
  file.Write("overwritten by the library");
  {
    // writablePath lets another writer open the temporary by name. O_TRUNC drops what Write put
    // there.
    const int fd = ::open(file.writablePath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file.writablePath();
    ASSERT_EQ(::write(fd, "%PDF", 4), 4);
    ASSERT_EQ(::close(fd), 0);
  }
  // Nothing is visible at the target before Commit.
  EXPECT_EQ(ReadFile(path), "old");
  file.Commit();
  EXPECT_EQ(ReadFile(path), "%PDF");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"out.pdf"});
}

TEST(ReplacementFile, WithRootToHideProcAHiddenNamedTemporary) {
  if (::geteuid() != 0) GTEST_SKIP() << "hiding /proc needs root";
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "old");
  const std::string result = test::InChild([&]() -> std::string {
    // A private mount namespace with an empty tmpfs over /proc, so the writer finds no /proc
    // entries.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
      return "skip";
    }
    std::string seen;
    {
      ReplacementFile dropped(path);
      seen += std::to_string(Names(folder.path()).size()) + " ";
    }
    ReplacementFile file(path);
    const std::string temp = file.writablePath();
    // Without /proc, the temporary gets a hidden name beside the target: "." + file name + "." +
    // pid + "-".
    if (temp.rfind(folder.Path(".QLR0.ini." + std::to_string(::getpid()) + "-"), 0) != 0) return "named " + temp;
    WriteFile(temp, "new");
    file.Commit();
    return seen + std::to_string(Names(folder.path()).size());
  });
  if (result == "skip") GTEST_SKIP() << "cannot hide /proc";
  // The count is 2 while the dropped file's temporary exists and 1 after Commit. So the dropped
  // temporary was removed on destruction, and the committed one took the target's name.
  EXPECT_EQ(result, "2 1");
  EXPECT_EQ(ReadFile(path), "new");
}

TEST(ReplacementFile, KilledWriterLeavesNothingBehind) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "old");
  // The pipe makes the parent wait until the child has written its megabyte, so the kill lands
  // between Write and Commit.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ReplacementFile file(path);
    file.Write(std::string(1 << 20, 'x'));
    if (::write(ready[1], "w", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(ready[0]);
  // A writer killed before Commit changes nothing and leaves no temporary.
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"QLR0.ini"});
}

TEST(ReplacementFile, RemovesOnlyItsOwnStaleTemporaries) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // A child that exits at once and is reaped gives a pid with no running process.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(::getpid());
  // A leftover is removed only when it meets every condition. Its hidden name starts with "." +
  // target name + ".", followed by a pid and "-". That pid no longer runs. Its modification time
  // is well in the past.
  const struct {
    std::string name;
    bool old;
    bool removed;
  } cases[] = {
      {".QLR0.ini." + dead + "-1a2b.tmp", true, true},
      {".QLR0.ini." + dead + "-1a2c.tmp", false, false},  // touched lately: perhaps another machine's
      {".QLR0.ini." + alive + "-1a2d.tmp", true, false},  // its writer still runs
      {".other.ini." + dead + "-1a2e.tmp", true, false},  // another file's
      {".QLR0.ini.123456.tmp", true, false},              // no process named
      {"QLR0.ini." + dead + "-1a2f.tmp", true, false},    // not hidden
  };
  for (const auto& c : cases) {
    WriteFile(folder.Path(c.name), "left behind");
    if (c.old) {
      // UTIME_OMIT keeps the access time, while the modification time is set an hour back.
      const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, folder.Path(c.name).c_str(), times, 0), 0);
    }
  }
  // Writing the target is what clears its stale temporaries.
  WriteFileAtomically(path, "new");
  for (const auto& c : cases) {
    EXPECT_EQ(std::filesystem::exists(folder.Path(c.name)), !c.removed) << c.name;
  }
  EXPECT_EQ(ReadFile(path), "new");
}

// A series that fails anywhere, on a full disk or on a target that is no file,
// leaves the older series whole and nothing of its own.
TEST(ReplacementSeries, ReplacesAllOrNone) {
  const struct {
    const char* name;
    std::size_t files;
    std::size_t large;  // the one that does not fit; files for none
    bool fifo = false;  // the last target is a FIFO
  } cases[] = {
      {"all fit", 10, 10},
      {"the second does not fit", 10, 1},
      {"the last does not fit", 10, 9},
      {"the last is a FIFO", 10, 10, true},
      {"a long series, the last does not fit", 3 * ReplacementSeries::kOpenFiles,
       3 * ReplacementSeries::kOpenFiles - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = [&](std::size_t i) { return folder.Path("e-" + std::to_string(i) + ".png"); };
    for (std::size_t i = 0; i < c.files; ++i) WriteFile(path(i), "old");
    if (c.fifo) {
      std::filesystem::remove(path(c.files - 1));
      ASSERT_EQ(::mkfifo(path(c.files - 1).c_str(), 0600), 0);
    }
    const std::set<std::string> before = Names(folder.path());
    const std::string result = test::InChild([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{16 * 1024, 16 * 1024};
      // Fewer descriptors than files: a long series must not hold one each.
      const rlimit files{ReplacementSeries::kOpenFiles + 16, ReplacementSeries::kOpenFiles + 16};
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0 || ::setrlimit(RLIMIT_NOFILE, &files) != 0) {
        return std::string("no limit");
      }
      try {
        ReplacementSeries series;
        // Each file is 100 bytes, except the large one, whose 64 KiB breaks the 16 KiB size limit.
        for (std::size_t i = 0; i < c.files; ++i) series.Add(path(i), std::string(i == c.large ? 64 * 1024 : 100, 'n'));
        series.Commit();
      } catch (const FileWriteError& e) {
        return std::string(e.what());
      }
      return std::string("done");
    });
    // The series succeeds only when no file is large (large == files) and no target is a FIFO.
    const bool done = c.large == c.files && !c.fifo;
    // The error names the file that failed: the FIFO or the large one.
    EXPECT_EQ(result, done ? "done"
                           : "Unable to write to " + path(c.fifo ? c.files - 1 : c.large) +
                                 (c.fifo ? ": not a regular file" : ": File too large"));
    // The FIFO is skipped, since reading it would wait for a writer. Every other file must hold
    // all new or all old content.
    for (std::size_t i = 0; i + (c.fifo ? 1 : 0) < c.files; ++i) {
      EXPECT_EQ(ReadFile(path(i)), done ? std::string(100, 'n') : "old") << i;
    }
    // No temporary of the series remains, whether it committed or failed.
    EXPECT_EQ(Names(folder.path()), before);
  }
}

}  // namespace
}  // namespace quillora
