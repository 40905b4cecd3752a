/*
 * Checks that OpenClosedStandardDescriptors puts /dev/null on exactly those of descriptors 0, 1
 * and 2 that are closed, and leaves the open ones as they were. Each case runs in a child through
 * test::InChild, so the test process keeps its own descriptors. The child points all three
 * descriptors at a pipe, closes the case's list, calls the function, and classifies each
 * descriptor by device and inode.
 */
#include "core/files/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/in_child.h"

namespace quillora {
namespace {

// "n" for /dev/null, "p" for the pipe it was before, "-" for closed.
char What(int fd, const struct stat& null, const struct stat& pipe) {
  struct stat st {};
  // A descriptor that fstat refuses is taken as closed.
  if (::fstat(fd, &st) != 0) return '-';
  // Device and inode together identify the file, since an inode number alone can repeat across
  // file systems.
  if (st.st_dev == null.st_dev && st.st_ino == null.st_ino) return 'n';
  if (st.st_dev == pipe.st_dev && st.st_ino == pipe.st_ino) return 'p';
  return '?';
}

TEST(OpenClosedStandardDescriptors, OpensDevNullOnEachClosedOneOnly) {
  const struct {
    std::vector<int> closed;
    std::string after;  // descriptors 0, 1, 2, then the next one opened
  } cases[] = {
      {{}, "ppp"}, {{0}, "npp"}, {{1}, "pnp"}, {{2}, "ppn"}, {{0, 2}, "npn"}, {{1, 2}, "pnn"}, {{0, 1, 2}, "nnn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    const std::string result = test::InChild([&] {
      int fds[2];
      if (::pipe(fds) != 0) return std::string("pipe failed");
      // All three descriptors start as copies of the same read end, so any one that was not closed
      // must still show as 'p'.
      for (int fd = 0; fd <= 2; ++fd) ::dup2(fds[0], fd);
      for (const int fd : c.closed) ::close(fd);
      OpenClosedStandardDescriptors();
      struct stat null {
      }, pipe{};
      ::stat("/dev/null", &null);
      ::fstat(fds[0], &pipe);
      std::string seen;
      for (int fd = 0; fd <= 2; ++fd) seen += What(fd, null, pipe);
      // What the program opens next takes none of them.
      const int next = ::open("/dev/null", O_RDONLY);
      // open returns the lowest free descriptor, so a number of 2 or below means a standard slot
      // was left free.
      return next > 2 ? seen : seen + " and the next file got " + std::to_string(next);
    });
    EXPECT_EQ(result, c.after);
  }
}

}  // namespace
}  // namespace quillora
