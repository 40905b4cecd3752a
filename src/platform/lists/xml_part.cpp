#include "platform/lists/xml_part.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "core/base/message.h"
#include "core/lists/byte_source.h"
#include "platform/lists/sheet_cells.h"

namespace quillora::lists {

XmlPart::XmlPart(const UnpackedPart& part) : part_(part) {}

QXmlStreamReader::TokenType XmlPart::Next() {
  for (;;) {
    const QXmlStreamReader::TokenType token = xml_.readNext();
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && offset_ < part_.size()) {
      Feed();
      continue;
    }
    if (xml_.hasError()) {
      Fail(0, 0, Message("the spreadsheet's %1 is not valid XML: %2", {name(), Utf8Of(xml_.errorString())}));
    }
    pending_ = 0;
    if (token == QXmlStreamReader::StartElement && ++depth_ > kMaxDepth) {
      Fail(0, 0,
           Message("the spreadsheet's %1 nests its elements more than %2 deep", {name(), std::to_string(kMaxDepth)}));
    }
    if (token == QXmlStreamReader::EndElement) --depth_;
    return token;
  }
}

bool XmlPart::To(QStringView name) {
  for (;;) {
    const auto token = Next();
    if (token == QXmlStreamReader::EndDocument) return false;
    if (token == QXmlStreamReader::StartElement && xml_.name() == name) return true;
  }
}

bool XmlPart::ToWithin(QStringView name, QStringView container) {
  for (;;) {
    const auto token = Next();
    if (token == QXmlStreamReader::EndDocument || (token == QXmlStreamReader::EndElement && xml_.name() == container)) {
      return false;
    }
    if (token == QXmlStreamReader::StartElement && xml_.name() == name) return true;
  }
}

void XmlPart::Skip() {
  for (int depth = 1; depth > 0;) {
    const auto token = Next();
    if (token == QXmlStreamReader::StartElement) ++depth;
    if (token == QXmlStreamReader::EndElement) --depth;
    if (token == QXmlStreamReader::EndDocument) return;
  }
}

std::string XmlPart::Attribute(QStringView name) const {
  for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
    if (attribute.name() == name) return Utf8Of(attribute.value());
  }
  return {};
}

bool XmlPart::HasAttribute(QStringView name) const {
  for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
    if (attribute.name() == name) return true;
  }
  return false;
}

void XmlPart::Feed() {
  char buffer[64 * 1024];
  const std::size_t wanted = std::min(sizeof buffer, part_.size() - offset_);
  ssize_t n;
  do {
    n = ::pread(part_.fd(), buffer, wanted, static_cast<off_t>(offset_));
  } while (n < 0 && errno == EINTR);
  if (n <= 0) Fail(0, 0, Message("cannot read the spreadsheet's %1: %2", {name(), Reason(n < 0 ? errno : EIO)}));
  const std::size_t size = static_cast<std::size_t>(n);
  offset_ += size;
  pending_ += size;
  if (pending_ > kMaxPieceBytes) {
    Fail(0, 0,
         Message("the spreadsheet's %1 holds a text or tag of more than %2 bytes",
                 {name(), std::to_string(kMaxPieceBytes)}));
  }
  Scan(buffer, size);
  xml_.addData(QByteArray(buffer, static_cast<qsizetype>(size)));
}

// Written by hand: Qt's reader has no bound on attributes, and its checks of
// a tag's attributes take time that grows with their square.
void XmlPart::Scan(const char* bytes, std::size_t size) {
  const char* const end = bytes + size;
  for (const char* at = bytes; at < end; ++at) {
    const char c = *at;
    switch (lexed_) {
      case Lexed::kText: {
        const void* open = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        if (!open) return;
        at = static_cast<const char*>(open);
        lexed_ = Lexed::kOpen;
        break;
      }
      case Lexed::kOpen:
        if (c == '!') {
          lexed_ = Lexed::kBang;
          bang_.clear();
        } else if (c == '?') {
          lexed_ = Lexed::kInstruction;
          ending_ = 0;
        } else if (c == '/') {
          lexed_ = Lexed::kEndTag;
        } else {
          lexed_ = c == '>' ? Lexed::kText : Lexed::kTag;
          attributes_ = 0;
        }
        break;
      case Lexed::kTag:
        if (c == '"' || c == '\'') {
          lexed_ = Lexed::kValue;
          quote_ = c;
        } else if (c == '>') {
          lexed_ = Lexed::kText;
        }
        break;
      case Lexed::kValue: {
        const void* close = std::memchr(at, quote_, static_cast<std::size_t>(end - at));
        if (!close) return;
        at = static_cast<const char*>(close);
        lexed_ = Lexed::kTag;
        if (++attributes_ > kMaxAttributes) {
          Fail(0, 0,
               Message("the spreadsheet's %1 gives an element more than %2 attributes",
                       {name(), std::to_string(kMaxAttributes)}));
        }
        break;
      }
      case Lexed::kEndTag:
        if (c == '>') lexed_ = Lexed::kText;
        break;
      case Lexed::kBang: {
        static constexpr std::string_view kComment = "--", kCdata = "[CDATA[";
        bang_ += c;
        if (bang_ == kComment) {
          lexed_ = Lexed::kComment;
          ending_ = 0;
        } else if (bang_ == kCdata) {
          lexed_ = Lexed::kCdata;
          ending_ = 0;
        } else if (!kComment.starts_with(bang_) && !kCdata.starts_with(bang_)) {
          Fail(0, 0, Message("the spreadsheet's %1 declares a document type, which no spreadsheet has", {name()}));
        }
        break;
      }
      case Lexed::kComment:
      case Lexed::kCdata: {
        const char closing = lexed_ == Lexed::kComment ? '-' : ']';
        if (c == '>' && ending_ >= 2) {
          lexed_ = Lexed::kText;
        } else {
          ending_ = c == closing ? ending_ + 1 : 0;
        }
        break;
      }
      case Lexed::kInstruction:
        if (c == '>' && ending_ == 1) {
          lexed_ = Lexed::kText;
        } else {
          ending_ = c == '?' ? 1 : 0;
        }
        break;
    }
  }
}

}  // namespace quillora::lists
