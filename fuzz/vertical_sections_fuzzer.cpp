// The vertical positions kept in a settings file, on any section's text:
// either refused as unreadable, or positions that lie on the envelope; and
// positions written for the size are read back as written.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "check.h"
#include "core/envelope/vertical_layout.h"
#include "core/settings/vertical_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch file for the run, gone with it.
  struct Scratch {
    std::string path = "/tmp/vertical-sections-fuzz-XXXXXX";
    Scratch() {
      const int fd = ::mkstemp(path.data());
      if (fd < 0) std::abort();
      ::close(fd);
    }
    ~Scratch() { ::unlink(path.c_str()); }
  };
  static const Scratch scratch;
  const std::string& file = scratch.path;
  FuzzedDataProvider input(data, size);
  const double length = input.PickValueInArray({220.0, 229.0, 162.5});
  const double width = input.PickValueInArray({110.0, 162.0, 114.0});
  const std::string text = input.ConsumeRemainingBytesAsString();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[" << quillora::VerticalSection(length, width) << "]\n"
                                                          << text;
  const quillora::VerticalPositions automatic =
      quillora::PositionsOf(quillora::AutomaticVerticalPlaces(length, width, 5));
  std::optional<quillora::VerticalPositions> read;
  try {
    read = quillora::ReadVerticalPositions(file, length, width, automatic);
  } catch (const quillora::VerticalPositionsUnreadable&) {
    return 0;
  }
  if (!read) return 0;
  Check(quillora::VerticalPositionsOffEnvelope(*read, length, width).empty());
  quillora::WriteVerticalPositions(file, length, width, *read);
  const auto again = quillora::ReadVerticalPositions(file, length, width, {});
  Check(again.has_value());
  for (const quillora::VerticalPositionKey& entry : quillora::kVerticalPositionKeys) {
    const double was = *read.*entry.member, is = *again.*entry.member;
    Check(std::fabs(was - is) <= 1e-12 * std::max(1.0, std::fabs(was)));
  }
  // Written again as read, the file stays as it is.
  std::ifstream first(file, std::ios::binary);
  const std::string before{std::istreambuf_iterator<char>(first), {}};
  quillora::WriteVerticalPositions(file, length, width, *again);
  std::ifstream second(file, std::ios::binary);
  Check(std::string{std::istreambuf_iterator<char>(second), {}} == before);
  return 0;
}
