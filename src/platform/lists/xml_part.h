#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// An unpacked part read as XML through expat (which fontconfig already
// brings into every run), a chunk at a time, element by element; names are
// local names, texts UTF-8. Bounds that no spreadsheet program's XML comes
// near are refused by name (Stop): a tag expat would hold whole, the depth of
// nesting, attributes on one element, and a document type (spreadsheets have
// none, and it is where entities would be declared).
class XmlPart {
 public:
  static constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 20;
  static constexpr int kMaxDepth = 256;
  static constexpr std::size_t kMaxAttributes = 1000;

  enum class Token { kStart, kEnd, kText, kEndOfDocument };

  explicit XmlPart(const UnpackedPart& part);
  ~XmlPart();
  XmlPart(const XmlPart&) = delete;
  XmlPart& operator=(const XmlPart&) = delete;

  Token Next();
  // To the next start of an element named name; false at the end.
  bool To(std::string_view name);
  // The same, within the element named container; false at its end.
  bool ToWithin(std::string_view name, std::string_view container);
  // Past the end of the element just started.
  void Skip();

  // The element's name, of a start or an end.
  std::string_view name() const { return Bytes(event().name); }
  // A piece of text; one text may come in several.
  std::string_view text() const { return Bytes(event().name); }
  // An attribute of the element just started, empty when it has none.
  std::string Attribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;
  const std::string& part() const { return part_.name(); }

 private:
  struct Span {
    std::uint32_t at = 0, size = 0;  // in arena_
  };
  struct Event {
    Token token;
    Span name;  // or the text
    std::uint32_t firstAttribute = 0, attributes = 0;
  };
  struct Parser;

  void Feed();
  const Event& event() const { return events_[next_ - 1]; }
  std::string_view Bytes(Span span) const { return std::string_view(arena_).substr(span.at, span.size); }
  Span Keep(std::string_view bytes);
  static std::string_view Local(const char* name);

  const UnpackedPart& part_;
  std::unique_ptr<Parser> parser_;
  std::size_t offset_ = 0;  // of the next byte to feed
  bool ended_ = false;      // everything fed and parsed
  // The events of the last chunk parsed, their names and texts in arena_.
  std::vector<Event> events_;
  std::vector<std::pair<Span, Span>> attributes_;
  std::string arena_;
  std::size_t next_ = 0;
  std::size_t lastEvent_ = 0;  // the byte where the last event started
  int depth_ = 0;
  std::string refusal_;  // why a handler stopped the parse
  std::string fault_;    // why the parse stopped, said once its events are read
};

}  // namespace quillora::lists
