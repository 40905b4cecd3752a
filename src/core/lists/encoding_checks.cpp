/*
 * Checks a list's bytes against UTF-8 and against GB18030, fed chunk by chunk in list order, and
 * keeps the offset and value of the first bad byte. Each check holds the bytes of a character cut
 * by a chunk's end in pending_ and joins them to the front of the next chunk. Finish must follow
 * the last Feed, so that a character still open there counts as bad.
 */
#include "core/lists/encoding_checks.h"

#include <algorithm>

#include "core/text/utf8.h"

namespace quillora::lists {

void Utf8Check::Feed(std::string_view bytes, std::size_t offset) {
  using Form = Utf8Sequence::Form;
  constexpr std::size_t kLongest = 4;
  std::size_t i = 0;
  // Only as many bytes are borrowed as the longest sequence still lacks: with 2 pending, at most 2
  // more.
  if (!pending_.empty()) {
    // The cut sequence with what may complete it.
    std::string joined = pending_;
    joined.append(bytes.substr(0, kLongest - pending_.size()));
    const Utf8Sequence sequence = DecodeUtf8(joined, 0);
    // Still cut means the chunk was too short to complete it, so all of it stays pending at the
    // same pendingOffset_.
    if (sequence.form == Form::kCut) {
      pending_ = std::move(joined);
      return;
    }
    Count(std::string_view(joined).substr(0, sequence.size), sequence.form == Form::kValid, pendingOffset_);
    // The sequence's size includes the pending bytes, so subtracting them gives how many of this
    // chunk's bytes it used: 2 pending plus a 3-byte sequence gives i = 1.
    i = sequence.size - pending_.size();
    pending_.clear();
  }
  while (i < bytes.size()) {
    // Single bytes below 0x80 are counted neither good nor bad.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8(bytes, i);
    if (sequence.form == Form::kCut) {
      pending_.assign(bytes.substr(i));
      pendingOffset_ = offset + i;
      return;
    }
    Count(bytes.substr(i, sequence.size), sequence.form == Form::kValid, offset + i);
    i += sequence.size;
  }
}

void Utf8Check::Finish() {
  if (!pending_.empty()) Count(pending_, false, pendingOffset_);
  pending_.clear();
}

void Utf8Check::Count(std::string_view sequence, bool valid, std::size_t offset) {
  if (valid) {
    // Adds 1 only for a sequence of more than one byte.
    good += sequence.size() > 1;
    return;
  }
  ++bad;
  // Only the first bad sequence is located; later ones only raise bad.
  if (fault == kNoOffset) fault = offset, faultByte = static_cast<unsigned char>(sequence[0]);
}

void Gb18030Check::Feed(std::string_view bytes, std::size_t offset) {
  // Once a fault is found, later chunks are ignored, and an empty chunk changes nothing.
  if (fault != kNoOffset || bytes.empty()) return;
  std::string joined;
  if (!pending_.empty()) {
    // The pending bytes go in front and offset moves back to theirs, so converted counts from the
    // start of the joined bytes.
    joined = pending_ + std::string(bytes);
    bytes = joined;
    offset = pendingOffset_;
    pending_.clear();
  }
  const auto [converted, stop] = converter_.Convert(bytes);
  // The unconverted tail is a character cut by the chunk's end, kept for the next Feed.
  if (stop == TextConverter::Stop::kIncomplete) {
    pending_.assign(bytes.substr(converted));
    pendingOffset_ = offset + converted;
  } else if (stop == TextConverter::Stop::kInvalid) {
    fault = offset + converted;
    faultByte = static_cast<unsigned char>(bytes[converted]);
  }
}

void Gb18030Check::Finish() {
  if (fault == kNoOffset && !pending_.empty())
    fault = pendingOffset_, faultByte = static_cast<unsigned char>(pending_[0]);
  pending_.clear();
}

}  // namespace quillora::lists
