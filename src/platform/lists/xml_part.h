#pragma once

#include <QXmlStreamReader>
#include <cstddef>
#include <string>

#include "platform/lists/sheet_archive.h"

namespace quillora::lists {

// An unpacked part read as XML, a chunk at a time, within bounds that no
// spreadsheet program's XML comes near, each refused by name (Stop): a text
// or tag Qt would hold whole, the depth of nesting, attributes on one element
// (Qt compares each with all before it), and a document type (spreadsheets
// have none, and it is where entities would be declared).
class XmlPart {
 public:
  static constexpr std::size_t kMaxPieceBytes = std::size_t{1} << 20;
  static constexpr int kMaxDepth = 256;
  static constexpr int kMaxAttributes = 1000;

  explicit XmlPart(const UnpackedPart& part);

  QXmlStreamReader::TokenType Next();
  // To the next start of an element named name; false at the end.
  bool To(QStringView name);
  // The same, within the element named container; false at its end.
  bool ToWithin(QStringView name, QStringView container);
  // Past the end of the element just started.
  void Skip();
  std::string Attribute(QStringView name) const;
  bool HasAttribute(QStringView name) const;
  const QXmlStreamReader& xml() const { return xml_; }
  const std::string& name() const { return part_.name(); }

 private:
  void Feed();
  void Scan(const char* bytes, std::size_t size);

  const UnpackedPart& part_;
  QXmlStreamReader xml_;
  std::size_t offset_ = 0;   // of the next byte to feed
  std::size_t pending_ = 0;  // fed since the last whole token
  int depth_ = 0;

  // What the bytes fed so far end in, for counting a tag's attributes
  // before Qt sees them.
  enum class Lexed { kText, kOpen, kBang, kTag, kEndTag, kValue, kComment, kCdata, kInstruction };
  Lexed lexed_ = Lexed::kText;
  char quote_ = 0;
  int attributes_ = 0;
  std::string bang_;     // after "<!", until it shows what follows
  unsigned ending_ = 0;  // how much of a comment's, CDATA's or instruction's end was seen
};

}  // namespace quillora::lists
