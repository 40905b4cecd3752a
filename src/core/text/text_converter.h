#pragma once

#include <iconv.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillora {

// One iconv conversion from one character set to another; the descriptor is
// closed with the object.
class TextConverter {
 public:
  // Raises Exception when iconv has no conversion from `from` to `to`.
  TextConverter(const std::string& to, const std::string& from);
  // Empty when iconv has no such conversion, for a caller that can do without.
  static std::optional<TextConverter> IfAvailable(const std::string& to, const std::string& from);

  ~TextConverter();
  TextConverter(TextConverter&& other) noexcept;
  TextConverter& operator=(TextConverter&& other) noexcept;
  TextConverter(const TextConverter&) = delete;
  TextConverter& operator=(const TextConverter&) = delete;

  enum class Stop {
    kEnd,         // all of the input converted
    kInvalid,     // at a byte sequence that does not convert
    kIncomplete,  // at a sequence that the end of the input cuts short
  };
  struct Progress {
    std::size_t converted;  // input bytes
    Stop stop;
  };

  // Converts in from its start as far as it will go, appending the output to
  // *out; with no out only the input is checked.
  Progress Convert(std::string_view in, std::string* out = nullptr);

  // All of in. At each sequence that does not convert, replace(rest, out)
  // appends what stands for it and returns how many bytes of rest it drops.
  template <typename Replace>
  std::string ConvertAll(std::string_view in, Replace replace) {
    std::string out;
    while (!in.empty()) {
      const Progress progress = Convert(in, &out);
      in.remove_prefix(progress.converted);
      if (progress.stop == Stop::kEnd) break;
      in.remove_prefix(std::min<std::size_t>(in.size(), replace(in, out)));
      Reset();
    }
    Reset();
    return out;
  }

  // Whether all of in converts.
  bool Converts(std::string_view in);

  // Back to the initial state, as after opening.
  void Reset();

 private:
  explicit TextConverter(iconv_t descriptor) : cd_(descriptor) {}

  iconv_t cd_;
};

}  // namespace quillora
