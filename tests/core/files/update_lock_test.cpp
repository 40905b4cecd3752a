#include "core/files/update_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "core/files/atomic_file.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/profile_file.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

using namespace std::chrono_literals;

std::string ReadFd(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The message names the file and the wait, and says nothing was written.
std::string BusyMessage(const std::string& path, std::chrono::milliseconds patience) {
  try {
    const UpdateLock second(path, patience);
  } catch (const FileBusy& e) {
    return e.what();
  }
  return "(taken)";
}

// Whether a file, or a file still to be made, the lock is held by one
// writer at a time, and the next one is told so once its patience is out.
TEST(UpdateLock, OneWriterAtATimeAndTheNextToldWhenItCannotWait) {
  TempFolder folder;
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "existing file" : "file still to be made");
    const std::string path = folder.Path(exists ? "QLR0.ini" : "new.ini");
    if (exists) WriteFile(path, "[Config]\nName1=a\n");
    const UpdateLock first(path);
    EXPECT_EQ(first.file() >= 0, exists);
    if (exists) {
      EXPECT_EQ(ReadFd(first.file()), "[Config]\nName1=a\n");
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(BusyMessage(path, 300ms), path +
                                            " is being saved by another program, which has not finished within 0.3 s; "
                                            "nothing was written (try again once it has)");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(FileExists(path), exists);
  }
  // Files beside each other do not wait for each other.
  WriteFile(folder.Path("a.ini"), "");
  const UpdateLock a(folder.Path("a.ini"));
  EXPECT_NO_THROW(UpdateLock(folder.Path("b.ini"), 0ms));
  EXPECT_NO_THROW(UpdateLock(folder.Path("b.ini"), 0ms));
}

// A writer that waited while the file was replaced (or made) locks the
// new file and reads what the writer before it wrote; the one after it
// waits for it in turn.
TEST(UpdateLock, AWriterThatWaitedHoldsTheFileAsReplaced) {
  TempFolder folder;
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "replaced" : "made");
    const std::string path = folder.Path(exists ? "QLR0.ini" : "new.ini");
    if (exists) WriteFile(path, "old\n");
    std::future<std::string> waiter;
    {
      const UpdateLock first(path);
      waiter = std::async(std::launch::async, [&] {
        const UpdateLock second(path);
        const std::string seen = ReadFd(second.file());
        const std::string third = BusyMessage(path, 100ms);
        return seen + "|" + (third.find(" is being saved by another program") != std::string::npos ? "busy" : third);
      });
      std::this_thread::sleep_for(100ms);
      WriteFileAtomically(path, "new\n");
    }
    EXPECT_EQ(waiter.get(), "new\n|busy");
  }
}

// The settings file's writers wait for the lock and give up with the
// message, leaving the file as it was.
TEST(UpdateLock, ASettingsWriterThatCannotHaveItWritesNothing) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "[Config]\nName1=a\n");
  const UpdateLock held(path);
  try {
    WriteCalibration(path, "office", {1.5, 0, false});
    ADD_FAILURE() << "written while locked";
  } catch (const FileBusy& e) {
    EXPECT_NE(std::string(e.what()).find(path + " is being saved by another program, which has not finished within " +
                                         std::to_string(kUpdatePatience.count()) + " s"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ReadFile(path), "[Config]\nName1=a\n");
}

}  // namespace
}  // namespace quillora
