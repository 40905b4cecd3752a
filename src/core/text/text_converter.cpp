/*
 * Wraps one iconv descriptor, which the object owns and closes on destruction. Convert streams
 * input through a fixed buffer and reports how far it got and why it stopped. ConvertAll and
 * Converts build on Convert and call Reset afterwards, so shift state left by one input never
 * carries into the next.
 */
#include "core/text/text_converter.h"

#include <cerrno>
#include <utility>

#include "core/base/exception.h"
#include "core/base/message.h"

namespace quillora {
namespace {

// iconv_open's failure value. A moved-from object also holds it, so the destructor skips the
// close.
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

}  // namespace

TextConverter::TextConverter(const std::string& to, const std::string& from)
    : cd_(::iconv_open(to.c_str(), from.c_str())) {
  if (cd_ == kClosed) throw Exception(Message("iconv cannot convert %1 to %2", {from, to}));
}

std::optional<TextConverter> TextConverter::IfAvailable(const std::string& to, const std::string& from) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == kClosed) return std::nullopt;
  return TextConverter(cd);
}

TextConverter::~TextConverter() {
  if (cd_ != kClosed) ::iconv_close(cd_);
}

TextConverter::TextConverter(TextConverter&& other) noexcept : cd_(std::exchange(other.cd_, kClosed)) {}

// The swap gives this object's old descriptor to other, which closes it when destroyed.
TextConverter& TextConverter::operator=(TextConverter&& other) noexcept {
  std::swap(cd_, other.cd_);
  return *this;
}

TextConverter::Progress TextConverter::Convert(std::string_view in, std::string* out) {
  // iconv's interface is not const-correct; it never writes through src.
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  for (;;) {
    char buffer[4096];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    // iconv advances src and left past what it consumed and dst past what it wrote.
    const bool failed = ::iconv(cd_, &src, &left, &dst, &room) == static_cast<std::size_t>(-1);
    const int error = failed ? errno : 0;
    if (out) out->append(buffer, dst);
    // E2BIG only means the buffer filled up. Its output is already appended, so the loop goes on
    // from where src stopped.
    if (error == E2BIG) continue;
    const std::size_t converted = in.size() - left;
    if (!failed) return {converted, Stop::kEnd};
    // EINVAL is a sequence cut off by the end of the input. EILSEQ, or any other errno, is
    // reported as kInvalid.
    return {converted, error == EINVAL ? Stop::kIncomplete : Stop::kInvalid};
  }
}

bool TextConverter::Converts(std::string_view in) {
  // Reset follows so a partial sequence left by a failed check does not affect the next call.
  const bool all = Convert(in).stop == Stop::kEnd;
  Reset();
  return all;
}

void TextConverter::Reset() {
  // Cannot fail on an open descriptor.
  static_cast<void>(::iconv(cd_, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace quillora
