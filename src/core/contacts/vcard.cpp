/*
 * Reads vCard files into contacts and writes contacts as vCard 4.0. Reading runs in layers:
 * LineReader cuts the bytes into bounded lines, PropertyReader joins folds and quoted-printable
 * soft breaks into whole properties, and Split parses each one into name, parameters and value.
 * Parse then follows BEGIN and END, handing each property inside a card to a CardBuilder, whose
 * Finish makes the contact. One Charsets object serves the whole file and keeps one converter per
 * character set. Broken limits come back as a VCardError with a line number, which Parse returns;
 * a failed read raises Exception instead.
 */
#include "core/contacts/vcard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/files/unique_fd.h"
#include "core/lists/byte_source.h"
#include "core/text/text_converter.h"
#include "core/text/utf8.h"

namespace quillora {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A source's physical lines, line ends taken off, each bounded.
class LineReader {
 public:
  LineReader(lists::Source& source, VCardLimits limits) : source_(source), limits_(limits) {}

  // False at the end. Raises VCardError.
  bool Next(std::string& line) {
    // A line may span several refills of the buffer. At the source's end, the bytes gathered so
    // far are returned as a last line, and false comes only when there are none.
    line.clear();
    for (;;) {
      if (pos_ == end_ && !Fill()) {
        if (line.empty() && !partial_) return false;
        partial_ = false;
        break;
      }
      const char* start = buffer_.data() + pos_;
      const char* stop = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      const std::size_t n = stop ? static_cast<std::size_t>(stop - start) : end_ - pos_;
      // The limit is checked before appending, so a line never holds more than lineBytes; the
      // error names the line being read, counting from 1.
      if (line.size() + n > limits_.lineBytes) {
        throw VCardError{number_ + 1, Message("a line is longer than %1 bytes", {std::to_string(limits_.lineBytes)})};
      }
      line.append(start, n);
      pos_ += n;
      partial_ = true;
      if (stop) {
        ++pos_;
        partial_ = false;
        break;
      }
    }
    // CR LF line ends lose the CR as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number_;
    return true;
  }
  std::size_t number() const { return number_; }

 private:
  bool Fill() {
    // A failed read raises Exception with errno's reason rather than a VCardError. total_ counts
    // every byte read so far, so a source of unknown size stops once it passes fileBytes, which
    // the shift prints in MB: a limit of 16 << 20 prints 16.
    const ssize_t n = source_.Read(buffer_.data(), buffer_.size());
    if (n < 0) throw Exception(Message("cannot read the vCard file: %1", {lists::Reason(errno)}));
    total_ += static_cast<std::size_t>(n);
    if (total_ > limits_.fileBytes) {
      throw VCardError{0, Message("the file is larger than %1 MB", {std::to_string(limits_.fileBytes >> 20)})};
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    // A read of zero bytes marks the end of the source.
    return n > 0;
  }

  lists::Source& source_;
  const VCardLimits limits_;
  std::vector<char> buffer_ = std::vector<char>(64 * 1024);
  std::size_t pos_ = 0, end_ = 0, total_ = 0, number_ = 0;
  bool partial_ = false;
};

// Only ASCII letters are folded, so UTF-8 text compares byte for byte.
bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

bool IContains(std::string_view text, std::string_view word) {
  // The bound keeps the loop empty when word is longer than text, with no unsigned wrap-around.
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (IEquals(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

// Where the value starts: the first colon outside double quotes.
std::size_t ValueColon(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool QuotedPrintable(std::string_view line) {
  // The raw line is searched before its colon with case ignored, so ENCODING=QUOTED-PRINTABLE and
  // 2.1's bare ;QUOTED-PRINTABLE both count.
  const std::size_t colon = ValueColon(line);
  return colon != std::string_view::npos && IContains(line.substr(0, colon), "QUOTED-PRINTABLE");
}

// Logical lines: folds joined, and a quoted-printable value's soft line breaks.
class PropertyReader {
 public:
  PropertyReader(lists::Source& source, VCardLimits limits) : lines_(source, limits), limits_(limits) {}

  bool Next(std::string& property) {
    // The property starts from the line held ahead from the last call, or from a fresh one. line_
    // takes that line's number, so errors point at where the property began.
    if (!ahead_ && !Read()) return false;
    property = std::move(*ahead_);
    ahead_.reset();
    line_ = aheadLine_;
    for (;;) {
      if (!Read()) break;
      std::string& next = *ahead_;
      // This is tested again on the joined text each round, so soft breaks chain:
      // "NOTE;QUOTED-PRINTABLE:ab=" followed by "cd" joins into "NOTE;QUOTED-PRINTABLE:abcd".
      // After a soft break, any line continues the property, losing one leading blank if it has
      // one.
      const bool soft = QuotedPrintable(property) && !property.empty() && property.back() == '=';
      if (soft) {
        property.pop_back();
        Append(property, next, next.empty() || (next[0] != ' ' && next[0] != '\t') ? 0 : 1);
      } else if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
        Append(property, next, 1);
      } else {
        break;
      }
      // The joined line is used up, so the next Read takes a new one.
      ahead_.reset();
    }
    return true;
  }
  std::size_t line() const { return line_; }  // where the property began

 private:
  bool Read() {
    if (ahead_) return true;
    std::string next;
    if (!lines_.Next(next)) return false;
    ahead_ = std::move(next);
    aheadLine_ = lines_.number();
    return true;
  }
  void Append(std::string& property, const std::string& next, std::size_t skip) {
    // A whole property is held to the same lineBytes bound as a single line, and the error points
    // at its first line.
    if (property.size() + next.size() > limits_.lineBytes) {
      throw VCardError{line_, Message("a line is longer than %1 bytes", {std::to_string(limits_.lineBytes)})};
    }
    property.append(next, std::min(skip, next.size()));
  }

  LineReader lines_;
  const VCardLimits limits_;
  std::optional<std::string> ahead_;
  std::size_t aheadLine_ = 0;
  std::size_t line_ = 0;
};

struct Parameter {
  std::string key;  // upper case; TYPE for 2.1's bare words
  std::string value;
};

struct Property {
  std::string name;  // upper case, without its group
  std::vector<Parameter> parameters;
  std::string value;  // raw
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// A line with no colon outside quotes is not a property, and Parse skips it. The head splits at
// semicolons outside quotes; parts always gets at least one entry, pushed when i reaches
// head.size(), so front() always has a name to give.
std::optional<Property> Split(std::string_view line) {
  const std::size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return std::nullopt;
  Property property;
  property.value = line.substr(colon + 1);
  std::string_view head = line.substr(0, colon);
  std::vector<std::string_view> parts;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      parts.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string_view name = parts.front();
  // A group prefix is dropped: item1.TEL becomes TEL.
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  property.name = Upper(name);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const std::size_t equals = part.find('=');
    Parameter parameter;
    // TEL;HOME;VOICE gives two TYPE parameters, HOME and VOICE.
    if (equals == std::string_view::npos) {
      parameter.key = "TYPE";
      parameter.value = part;
    } else {
      parameter.key = Upper(part.substr(0, equals));
      parameter.value = part.substr(equals + 1);
    }
    // Surrounding quotes are taken off: CHARSET="UTF-8" gives UTF-8.
    if (parameter.value.size() >= 2 && parameter.value.front() == '"' && parameter.value.back() == '"') {
      parameter.value = parameter.value.substr(1, parameter.value.size() - 2);
    }
    property.parameters.push_back(std::move(parameter));
  }
  return property;
}

// Returns the first parameter with the key, or empty when there is none; CardBuilder treats an
// empty CHARSET as no charset named.
std::string ParameterValue(const Property& property, std::string_view key) {
  for (const Parameter& parameter : property.parameters) {
    if (parameter.key == key) return parameter.value;
  }
  return {};
}

bool IsQuotedPrintable(const Property& property) {
  for (const Parameter& parameter : property.parameters) {
    // QUOTED-PRINTABLE counts either as ENCODING's value or as a bare 2.1 word, which Split stored
    // under TYPE.
    if ((parameter.key == "ENCODING" || parameter.key == "TYPE") && IEquals(parameter.value, "QUOTED-PRINTABLE")) {
      return true;
    }
  }
  return false;
}

bool IsBinary(const Property& property) {
  const std::string encoding = ParameterValue(property, "ENCODING");
  return IEquals(encoding, "B") || IEquals(encoding, "BASE64");
}

// Components split at each unescaped separator, escapes resolved.
std::vector<std::string> Components(std::string_view value, char separator) {
  // Starts with one empty component, so an empty value gives one empty part. With ';' as
  // separator, "a\;b;c" gives a;b and c. \n or \N becomes a line break, any other escaped
  // character stands for itself, and a backslash that ends the value stays.
  std::vector<std::string> components(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      const char e = value[++i];
      components.back() += (e == 'n' || e == 'N') ? '\n' : e;
    } else if (c == separator) {
      components.emplace_back();
    } else {
      components.back() += c;
    }
  }
  return components;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each =XY with two hex digits becomes one byte, so =3D gives "="; an "=" without two hex
    // digits after it is kept as it is.
    if (text[i] == '=' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else if (text[i] == '=' && i + 1 == text.size()) {
      break;  // a soft break at the very end
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Sequence sequence = DecodeUtf8(text, pos);
    if (sequence.form != Utf8Sequence::Form::kValid) return false;
    pos += sequence.size;
  }
  return true;
}

// Valid UTF-8 with line ends as \n and each other byte that is not UTF-8 as U+FFFD.
std::string CleanUtf8(std::string_view text) {
  std::string clean;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Sequence sequence = DecodeUtf8(text, pos);
    if (sequence.form != Utf8Sequence::Form::kValid) {
      clean += kReplacement;
    } else if (text[pos] == '\r') {
      // A CR followed by LF adds nothing, and the LF is copied in the next step; a CR on its own
      // becomes LF.
      if (pos + 1 >= text.size() || text[pos + 1] != '\n') clean += '\n';
    } else {
      clean.append(text, pos, sequence.size);
    }
    pos += sequence.size;
  }
  return clean;
}

// The decoders of a file: one converter per character set named.
class Charsets {
 public:
  // With no CHARSET, valid UTF-8 is taken as it is and anything else is read as GB18030. Names are
  // compared in upper case, and each converter is made once and kept in converters_ for later
  // properties and cards. For a charset with no converter, the bytes go to CleanUtf8, which marks
  // whatever is not UTF-8 as U+FFFD.
  std::string ToUtf8(std::string_view bytes, std::string charset) {
    if (charset.empty()) {
      if (ValidUtf8(bytes)) return CleanUtf8(bytes);
      charset = "GB18030";
    }
    charset = Upper(charset);
    if (charset == "UTF-8" || charset == "UTF8" || charset == "US-ASCII") return CleanUtf8(bytes);
    // GB18030 holds GB2312 and GBK, and phones that say GB2312 write GBK.
    if (charset == "GB2312" || charset == "GBK" || charset == "CP936") charset = "GB18030";
    auto found =
        std::find_if(converters_.begin(), converters_.end(), [&](const auto& entry) { return entry.first == charset; });
    if (found == converters_.end()) {
      std::optional<TextConverter> converter = TextConverter::IfAvailable("UTF-8", charset);
      if (!converter) return CleanUtf8(bytes);
      converters_.emplace_back(charset, std::move(*converter));
      found = std::prev(converters_.end());
    }
    // What the converter cannot take is written as U+FFFD, and the result passes through CleanUtf8
    // so that its line ends are made uniform.
    return CleanUtf8(found->second.ConvertAll(bytes, [](std::string_view, std::string& out) {
      out += kReplacement;
      return std::size_t{1};
    }));
  }

 private:
  std::vector<std::pair<std::string, TextConverter>> converters_;
};

// Collects one card's properties into a contact. FN, N and ORG keep the first value that gives
// text, and ADR keeps its first value. TEL and CATEGORIES gather without repeats, and NOTE values
// are joined line by line. Finish comes last and moves the contact out.
class CardBuilder {
 public:
  explicit CardBuilder(Charsets& charsets) : charsets_(charsets) {}

  void Take(const Property& property) {
    // Values in base64 are left out entirely.
    if (IsBinary(property)) return;
    // CATEGORIES separates its groups with commas; other structured values use semicolons.
    const char separator = property.name == "CATEGORIES" ? ',' : ';';
    std::vector<std::string> parts = Components(property.value, separator);
    const bool qp = IsQuotedPrintable(property);
    const std::string charset = ParameterValue(property, "CHARSET");
    // Splitting comes before decoding, so a ";" produced by quoted-printable decoding never splits
    // a value.
    for (std::string& part : parts) part = charsets_.ToUtf8(qp ? DecodeQuotedPrintable(part) : part, charset);
    const std::string& name = property.name;
    if (name == "FN") {
      // FN has a single component; splitting broke it at every unescaped ";", and joining puts
      // those back.
      if (fn_.empty()) fn_ = Trimmed(Joined(parts, ";"));
    } else if (name == "N") {
      if (n_.empty()) n_ = NameFromParts(parts);
    } else if (name == "ADR") {
      if (!adr_) adr_ = parts;
    } else if (name == "TEL") {
      std::string phone(Trimmed(Joined(parts, ";")));
      while (phone.size() >= 4 && IEquals(phone.substr(0, 4), "tel:")) phone = Trimmed(phone.substr(4));
      if (!phone.empty() && std::find(contact_.phones.begin(), contact_.phones.end(), phone) == contact_.phones.end()) {
        contact_.phones.push_back(phone);
      }
    } else if (name == "ORG") {
      if (contact_.organisation.empty()) contact_.organisation = JoinedNonEmpty(parts, " ");
    } else if (name == "CATEGORIES") {
      for (const std::string& part : parts) {
        const std::string group(Trimmed(part));
        if (!group.empty() &&
            std::find(contact_.groups.begin(), contact_.groups.end(), group) == contact_.groups.end()) {
          contact_.groups.push_back(group);
        }
      }
    } else if (name == "NOTE") {
      const std::string note(Trimmed(Joined(parts, ";")));
      if (!note.empty()) contact_.note += (contact_.note.empty() ? "" : "\n") + note;
    } else if (name == "X-QUILLORA-WORD") {
      // An unknown word leaves the default kShou in place.
      if (const auto word = NameWordOf(Joined(parts, ";"))) contact_.word = *word;
    }
  }

  // The card's contact, or nothing when it names nobody.
  std::optional<Contact> Finish() {
    // FN takes precedence; N gives the name only on a card without FN.
    contact_.name = !fn_.empty() ? fn_ : n_;
    if (adr_) {
      std::vector<std::string>& p = *adr_;
      // ADR's parts are post box, extended address, street, locality, region, postcode and
      // country, and a shorter ADR gets empty parts. The address is built starting with the
      // region, then the locality and so on down, with a foreign country placed before everything.
      p.resize(7);
      for (std::string& part : p) part = std::string(Trimmed(part));
      const bool china = p[6].empty() || p[6] == "中国" || IEquals(p[6], "China") || IEquals(p[6], "CN");
      // A Chinese address goes from the large to the small.
      std::vector<std::string> order;
      if (!china) order.push_back(p[6]);
      for (const int i : {4, 3, 2, 1, 0}) order.push_back(p[i]);
      std::string address;
      for (const std::string& part : order) {
        // A part already in the address is skipped, and a part that begins with the address
        // replaces it: region 某省, locality 某市 and street 某省某市某路1号 give the street alone.
        if (part.empty() || address.find(part) != std::string::npos) continue;
        if (part.find(address) == 0 && !address.empty()) {
          address = part;  // the street repeats the province and city
          continue;
        }
        // A space is added only where an ASCII letter or digit meets the next part, so Chinese
        // parts run together.
        if (!address.empty() && (IsAsciiWord(address.back()) || IsAsciiWord(part.front()))) address += ' ';
        address += part;
      }
      contact_.address = address;
      contact_.postcode = p[5];
    }
    // A card with only notes, groups or a word names nobody and is dropped.
    if (contact_.name.empty() && contact_.address.empty() && contact_.phones.empty() && contact_.organisation.empty()) {
      return std::nullopt;
    }
    return std::move(contact_);
  }

 private:
  static bool IsAsciiWord(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static std::string Joined(const std::vector<std::string>& parts, std::string_view with) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? std::string(with) : "") + parts[i];
    return joined;
  }
  static std::string JoinedNonEmpty(const std::vector<std::string>& parts, std::string_view with) {
    std::string joined;
    for (const std::string& part : parts) {
      const std::string_view trimmed = Trimmed(part);
      if (trimmed.empty()) continue;
      if (!joined.empty()) joined += with;
      joined += trimmed;
    }
    return joined;
  }
  // Family name, then given names: 张 三 is 张三, Smith John is John Smith.
  static std::string NameFromParts(std::vector<std::string> parts) {
    // resize gives a short N its missing parts as empty texts. A name counts as Latin when its
    // family name ends, and its given name starts, with an ASCII letter or digit.
    parts.resize(5);
    const std::string family(Trimmed(parts[0])), given(Trimmed(parts[1]));
    if (family.empty() || given.empty()) return family + given;
    const bool latin = IsAsciiWord(family.back()) && IsAsciiWord(given.front());
    return latin ? given + " " + family : family + given;
  }

  Charsets& charsets_;
  Contact contact_;
  std::string fn_, n_;
  std::optional<std::vector<std::string>> adr_;
};

// Every line is read as a property. Outside a card only BEGIN:VCARD matters, and an END with no
// card open is passed over. Inside a card, each property's bytes count toward cardBytes before
// CardBuilder takes it.
std::variant<std::vector<Contact>, VCardError> Parse(lists::Source& source, VCardLimits limits) {
  std::vector<Contact> contacts;
  Charsets charsets;
  std::optional<CardBuilder> card;
  std::size_t cardLine = 0, cardBytes = 0;
  bool seen = false;
  try {
    PropertyReader reader(source, limits);
    std::string line;
    while (reader.Next(line)) {
      // A byte-order mark is dropped only until the first card has begun.
      if (!seen && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
      const std::optional<Property> property = Split(line);
      if (!property) continue;
      // The value is compared trimmed and with case ignored, so begin:vcard followed by blanks
      // also starts a card.
      const bool vcard = IEquals(Trimmed(property->value), "VCARD");
      if (property->name == "BEGIN" && vcard) {
        if (card)
          throw VCardError{reader.line(),
                           Message("a card begins inside the card of line %1", {std::to_string(cardLine)})};
        card.emplace(charsets);
        cardLine = reader.line();
        cardBytes = 0;
        seen = true;
      } else if (property->name == "END" && vcard && card) {
        // A card that names nobody ends without a contact.
        if (std::optional<Contact> contact = card->Finish()) contacts.push_back(std::move(*contact));
        card.reset();
      } else if (card) {
        cardBytes += line.size();
        if (cardBytes > limits.cardBytes) {
          throw VCardError{cardLine, Message("the card is larger than %1 bytes", {std::to_string(limits.cardBytes)})};
        }
        card->Take(*property);
      }
    }
  } catch (const VCardError& error) {
    return error;
  }
  // A card still open at the end refuses the whole file, as does a file in which no card ever
  // began.
  if (card) return VCardError{cardLine, Message("the card has no END:VCARD")};
  if (!seen) return VCardError{0, Message("the file holds no vCard (BEGIN:VCARD)")};
  return contacts;
}

class FdSource : public lists::Source {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  // Reads interrupted by a signal are retried; other failures return -1 with errno set, for
  // LineReader to report.
  ssize_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  // Rewind succeeds only when the seek lands at offset 0.
  bool Rewind() override { return ::lseek(fd_, 0, SEEK_SET) == 0; }

 private:
  int fd_;
};

// A value with its backslashes, line ends, commas and semicolons escaped.
std::string Escaped(std::string_view text) {
  // Components reads each escape back as the character itself: a;b is written a\;b, and a line
  // break is written \n.
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case ',': escaped += "\\,"; break;
      case ';': escaped += "\\;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// Lines of at most 75 bytes, never cut inside a UTF-8 character.
void AppendFolded(std::string& out, std::string_view line) {
  // Each continuation line begins with a space that counts as its first byte and that
  // PropertyReader drops: 80 ASCII bytes are written as 75, then a space and the remaining 5.
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    const Utf8Sequence sequence = DecodeUtf8(line, pos);
    if (width + sequence.size > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line, pos, sequence.size);
    width += sequence.size;
    pos += sequence.size;
  }
  out += "\r\n";
}

}  // namespace

std::variant<std::vector<Contact>, VCardError> ParseVCards(std::string_view bytes, VCardLimits limits) {
  lists::MemorySource source(bytes);
  return Parse(source, limits);
}

std::variant<std::vector<Contact>, VCardError> ReadVCardFile(const std::string& path, VCardLimits limits) {
  // Failing to open the file raises Exception; problems with limits or format come back as a
  // VCardError.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) throw Exception(Message("cannot open %1: %2", {path, lists::Reason(errno)}));
  struct stat status {};
  // A regular file's size is checked before reading; for other files, LineReader's running total
  // enforces the same bound. A failed fstat skips this check.
  if (::fstat(fd.get(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<unsigned long long>(status.st_size) > limits.fileBytes) {
    return VCardError{0, Message("the file is larger than %1 MB", {std::to_string(limits.fileBytes >> 20)})};
  }
  FdSource source(fd.get());
  return Parse(source, limits);
}

bool LooksLikeVCard(std::string_view bytes) {
  // A byte-order mark, then CRs, LFs and spaces are skipped, and the rest must begin with
  // BEGIN:VCARD in any case, so "\r\nbegin:vcard" looks like a vCard.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n' || bytes.front() == ' ')) {
    bytes.remove_prefix(1);
  }
  return bytes.size() >= 11 && IEquals(bytes.substr(0, 11), "BEGIN:VCARD");
}

std::string WriteVCards(const std::vector<Contact>& contacts) {
  // Read back, each card puts its fields where they came from. FN carries the name, which Finish
  // prefers to N. ADR puts the address in the street part and the postcode in its own part, so
  // with region, locality and country empty the address is the street alone.
  std::string out;
  for (const Contact& c : contacts) {
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    AppendFolded(out, "FN:" + Escaped(c.name));
    // N carries the whole name as its family part, with the other parts empty.
    AppendFolded(out, "N:" + Escaped(c.name) + ";;;;");
    if (!c.address.empty() || !c.postcode.empty()) {
      AppendFolded(out, "ADR:;;" + Escaped(c.address) + ";;;" + Escaped(c.postcode) + ";");
    }
    // VALUE=text marks each phone as plain text rather than a URI.
    for (const std::string& phone : c.phones) AppendFolded(out, "TEL;VALUE=text:" + Escaped(phone));
    if (!c.organisation.empty()) AppendFolded(out, "ORG:" + Escaped(c.organisation));
    if (!c.groups.empty()) {
      std::string line = "CATEGORIES:";
      for (std::size_t i = 0; i < c.groups.size(); ++i) line += (i ? "," : "") + Escaped(c.groups[i]);
      AppendFolded(out, line);
    }
    if (!c.note.empty()) AppendFolded(out, "NOTE:" + Escaped(c.note));
    // kShou is the default a card read back gets, so only another word is written, with kNone
    // written as "none".
    if (c.word != NameWord::kShou) {
      AppendFolded(out, "X-QUILLORA-WORD:" + std::string(c.word == NameWord::kNone ? "none" : TextOf(c.word)));
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

}  // namespace quillora
