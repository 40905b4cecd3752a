/*
 * Pulls XML events from one unpacked archive part through expat, 64 KiB at a time. Each Feed reads
 * the next chunk and lets expat's callbacks append start, end and text events. Names, attribute
 * keys and values, and texts are copied into arena_ and referred to by offset and length. Next
 * hands out the events one by one and feeds again when they run out, and each feed discards the
 * previous chunk's events. Prefixes are dropped from names, document types and over-deep or
 * over-wide elements are refused, and a fault is raised only after the events before it have been
 * taken.
 */
#include "platform/lists/xml_part.h"

#include <expat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "platform/lists/sheet_cells.h"

namespace quillora::lists {
namespace {

// Between a name's prefix and its local name. Namespaces are not resolved:
// the names read are those of two known formats, and resolving costs a
// look-up of each element's namespace.
constexpr char kSeparator = ':';

}  // namespace

struct XmlPart::Parser {
  XML_Parser parser;
  explicit Parser(XmlPart& owner) : parser(XML_ParserCreate("UTF-8")) {
    if (!parser) throw std::bad_alloc();
    XML_SetUserData(parser, &owner);
    XML_SetElementHandler(parser, &Parser::Start, &Parser::End);
    XML_SetCharacterDataHandler(parser, &Parser::Text);
    XML_SetStartDoctypeDeclHandler(parser, &Parser::DocumentType);
  }
  ~Parser() { XML_ParserFree(parser); }

  static XmlPart& Of(void* data) { return *static_cast<XmlPart*>(data); }

  // Refuse stops expat; the callbacks that follow see refusal_ set and do nothing, and Feed turns
  // refusal_ into fault_.
  static void Refuse(XmlPart& part, std::string refusal) {
    part.refusal_ = std::move(refusal);
    XML_StopParser(part.parser_->parser, XML_FALSE);
  }

  static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    XmlPart& part = Of(data);
    if (!part.refusal_.empty()) return;
    // lastEvent_ records the stream offset of the latest callback, which Feed uses to measure what
    // expat still holds.
    part.lastEvent_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(part.parser_->parser));
    if (++part.depth_ > kMaxDepth) {
      return Refuse(part, Message("the spreadsheet's %1 nests its elements more than %2 deep",
                                  {part.part(), std::to_string(kMaxDepth)}));
    }
    // An element's attributes are kept contiguously from firstAttribute in attributes_, which is
    // what Attribute's indexing relies on.
    Event event{Token::kStart, part.Keep(Local(name)), static_cast<std::uint32_t>(part.attributes_.size()), 0};
    for (const XML_Char** at = attributes; *at; at += 2) {
      if (++event.attributes > kMaxAttributes) {
        return Refuse(part, Message("the spreadsheet's %1 gives an element more than %2 attributes",
                                    {part.part(), std::to_string(kMaxAttributes)}));
      }
      const Span key = part.Keep(Local(at[0]));
      part.attributes_.emplace_back(key, part.Keep(at[1]));
    }
    part.events_.push_back(event);
  }

  static void End(void* data, const XML_Char* name) {
    XmlPart& part = Of(data);
    if (!part.refusal_.empty()) return;
    part.lastEvent_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(part.parser_->parser));
    --part.depth_;
    part.events_.push_back({Token::kEnd, part.Keep(Local(name))});
  }

  static void Text(void* data, const XML_Char* text, int size) {
    XmlPart& part = Of(data);
    if (!part.refusal_.empty()) return;
    part.lastEvent_ = static_cast<std::size_t>(XML_GetCurrentByteIndex(part.parser_->parser));
    const std::string_view piece(text, static_cast<std::size_t>(size));
    // Expat cuts a text at line ends and references: one piece again.
    if (!part.events_.empty() && part.events_.back().token == Token::kText &&
        part.events_.back().name.at + part.events_.back().name.size == part.arena_.size()) {
      part.arena_ += piece;
      part.events_.back().name.size += static_cast<std::uint32_t>(piece.size());
      return;
    }
    part.events_.push_back({Token::kText, part.Keep(piece)});
  }

  static void DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    XmlPart& part = Of(data);
    Refuse(part, Message("the spreadsheet's %1 declares a document type, which no spreadsheet has", {part.part()}));
  }
};

XmlPart::XmlPart(const UnpackedPart& part) : part_(part), parser_(std::make_unique<Parser>(*this)) {}

XmlPart::~XmlPart() = default;

// The part after the last separator is kept: "r:id" gives "id", and "row" stays "row".
std::string_view XmlPart::Local(const char* name) {
  const char* local = name;
  const char* at = name;
  for (; *at; ++at) {
    if (*at == kSeparator) local = at + 1;
  }
  return std::string_view(local, static_cast<std::size_t>(at - local));
}

XmlPart::Span XmlPart::Keep(std::string_view bytes) {
  // Offsets and lengths are 32-bit, held in a Span.
  const Span span{static_cast<std::uint32_t>(arena_.size()), static_cast<std::uint32_t>(bytes.size())};
  arena_ += bytes;
  return span;
}

XmlPart::Token XmlPart::Next() {
  while (next_ == events_.size()) {
    // fault_ is checked only once the pending events are used up, so everything parsed before a
    // fault is still served.
    if (!fault_.empty()) Fail(0, 0, fault_);
    if (ended_) return Token::kEndOfDocument;
    Feed();
  }
  return events_[next_++].token;
}

bool XmlPart::To(std::string_view name) {
  for (;;) {
    const Token token = Next();
    if (token == Token::kEndOfDocument) return false;
    if (token == Token::kStart && this->name() == name) return true;
  }
}

// Also stops at the end tag of container, so for example a search for row never leaves sheetData.
bool XmlPart::ToWithin(std::string_view name, std::string_view container) {
  for (;;) {
    const Token token = Next();
    if (token == Token::kEndOfDocument || (token == Token::kEnd && this->name() == container)) return false;
    if (token == Token::kStart && this->name() == name) return true;
  }
}

// Called just after a start token; it consumes events through the matching end tag.
void XmlPart::Skip() {
  for (int depth = 1; depth > 0;) {
    const Token token = Next();
    if (token == Token::kStart) ++depth;
    if (token == Token::kEnd) --depth;
    if (token == Token::kEndOfDocument) return;
  }
}

// An absent attribute and an empty one both give "", which HasAttribute tells apart.
std::string XmlPart::Attribute(std::string_view name) const {
  const Event& start = event();
  for (std::uint32_t i = 0; i < start.attributes; ++i) {
    const auto& [key, value] = attributes_[start.firstAttribute + i];
    if (Bytes(key) == name) return std::string(Bytes(value));
  }
  return {};
}

bool XmlPart::HasAttribute(std::string_view name) const {
  const Event& start = event();
  for (std::uint32_t i = 0; i < start.attributes; ++i) {
    if (Bytes(attributes_[start.firstAttribute + i].first) == name) return true;
  }
  return false;
}

void XmlPart::Feed() {
  // Clearing the arena invalidates every view from earlier events.
  events_.clear();
  attributes_.clear();
  arena_.clear();
  next_ = 0;
  char buffer[64 * 1024];
  // An empty part gives wanted = 0, so XML_Parse runs once with no bytes and the final flag set.
  const std::size_t wanted = std::min(sizeof buffer, part_.size() - offset_);
  ssize_t n = 0;
  while (wanted > 0 && (n = ::pread(part_.fd(), buffer, wanted, static_cast<off_t>(offset_))) < 0 && errno == EINTR) {
  }
  // A read of zero bytes before the part's end means the part is shorter than its size, so it is
  // reported as EIO.
  if (n < 0 || (wanted > 0 && n == 0)) {
    Fail(0, 0, Message("cannot read the spreadsheet's %1: %2", {part(), Reason(n < 0 ? errno : EIO)}));
  }
  offset_ += static_cast<std::size_t>(n);
  ended_ = offset_ == part_.size();
  // A fault is said after the events before it.
  if (XML_Parse(parser_->parser, buffer, static_cast<int>(n), ended_) != XML_STATUS_OK) {
    fault_ = !refusal_.empty() ? refusal_
                               : Message("the spreadsheet's %1 is not valid XML at line %2: %3",
                                         {part(), std::to_string(XML_GetCurrentLineNumber(parser_->parser)),
                                          XML_ErrorString(XML_GetErrorCode(parser_->parser))});
  } else if (offset_ - std::min(lastEvent_, offset_) > kMaxPieceBytes) {
    // Expat holds what it has not parsed yet: a tag, or a reference.
    fault_ = Message("the spreadsheet's %1 holds a text or tag of more than %2 bytes",
                     {part(), std::to_string(kMaxPieceBytes)});
  }
}

}  // namespace quillora::lists
