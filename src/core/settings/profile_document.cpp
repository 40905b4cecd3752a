/*
 * Splits a profile file's text into lines that keep their own line ends, answers lookups by
 * scanning those lines, and edits them in place so that Text() rebuilds the file with only the
 * touched lines changed. The helpers classify each line as a header, comment, blank or entry.
 * Encode and Decode quote values so that whatever SetValue stores, Value gives back. FindSection
 * and FindKey return indexes into lines_, which stay valid only until the next Insert.
 */
#include "core/settings/profile_document.h"

#include <algorithm>

#include "core/text/texts.h"

namespace quillora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a section header line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (!line.starts_with('[')) return std::nullopt;
  line.remove_prefix(1);
  // A header without "]" takes the rest of the line as its name, so "[Config" names Config; any
  // text after "]" is ignored.
  return Trim(line.substr(0, line.find(']')));
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return line.starts_with(';') || line.starts_with('#');
}

// Any other non-blank line counts as an entry, even one without "=". ValueStart never matches such
// a line as a key, but SetValue still places new keys after it.
bool IsEntry(std::string_view line) { return !Trim(line).empty() && !IsComment(line) && !HeaderName(line); }

// Where the value of a key line starts, after "=" and the blanks behind it.
std::optional<std::size_t> ValueStart(std::string_view line, std::string_view key) {
  if (!IsEntry(line)) return std::nullopt;
  // The first "=" ends the key, so in "a=b=c" key a has the value "b=c".
  const auto equals = line.find('=');
  if (equals == std::string_view::npos || !EqualIgnoringAsciiCase(Trim(line.substr(0, equals)), key))
    return std::nullopt;
  std::size_t start = equals + 1;
  while (start < line.size() && IsBlank(line[start])) ++start;
  return start;
}

// Quoting is needed exactly where Decode would otherwise change the value. Decode trims edge
// blanks, a leading double quote could be read as a quoted value, and CR or LF would split the
// line.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return false;
  const auto edge = [](char c) { return IsBlank(c) || c == '"' || c == '\''; };
  // The length 3 makes the NUL part of the set rather than the end of the literal.
  return edge(value.front()) || edge(value.back()) || value.find_first_of(std::string_view("\r\n\0", 3)) != value.npos;
}

std::string Encode(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out += '"';
}

// Returns nullopt for anything not wholly valid: an unescaped quote inside, a lone trailing
// backslash, or an unknown escape. Decode then keeps the stored text as written. A quoted value
// holding \n decodes to a real LF, while one holding \t is kept whole, quotes included.
std::optional<std::string> DecodeQuoted(std::string_view stored) {
  if (stored.size() < 2 || !stored.starts_with('"') || !stored.ends_with('"')) return std::nullopt;
  const std::string_view inside = stored.substr(1, stored.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    const char c = inside[i];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last inside character has nothing to escape.
    if (++i == inside.size()) return std::nullopt;
    switch (inside[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case '0': out += '\0'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::string Decode(std::string_view stored) {
  stored = Trim(stored);
  if (auto decoded = DecodeQuoted(stored)) return std::move(*decoded);
  return std::string(stored);
}

}  // namespace

// Splits on LF only. A CR just before an LF is taken as part of a CR LF end, and any other CR
// stays in the text. The first line that has an end sets lineEnd_, so added lines follow the
// file's style; a file with no line end at all keeps "\n".
ProfileDocument::ProfileDocument(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) {
    byteOrderMark_ = true;
    text.remove_prefix(kByteOrderMark.size());
  }
  while (!text.empty()) {
    const auto lf = text.find('\n');
    if (lf == std::string_view::npos) {
      // The last line without an end keeps an empty end, so Text() adds none.
      lines_.push_back({std::string(text), ""});
      break;
    }
    const bool crlf = lf > 0 && text[lf - 1] == '\r';
    lines_.push_back({std::string(text.substr(0, crlf ? lf - 1 : lf)), crlf ? kCrLf : kLf});
    text.remove_prefix(lf + 1);
  }
  const auto ended = std::find_if(lines_.begin(), lines_.end(), [](const Line& line) { return !line.end.empty(); });
  if (ended != lines_.end()) lineEnd_ = ended->end;
}

// A section runs from its header to the next header of any name. A later header repeating the same
// name is never searched.
std::optional<ProfileDocument::Section> ProfileDocument::FindSection(std::string_view name) const {
  const auto isHeader = [](const Line& line) { return HeaderName(line.text).has_value(); };
  const auto header = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    const auto found = HeaderName(line.text);
    return found && EqualIgnoringAsciiCase(*found, name);
  });
  if (header == lines_.end()) return std::nullopt;
  const auto end = std::find_if(header + 1, lines_.end(), isHeader);
  return Section{static_cast<std::size_t>(header - lines_.begin()), static_cast<std::size_t>(end - lines_.begin())};
}

std::optional<std::size_t> ProfileDocument::FindKey(Section section, std::string_view key) const {
  for (std::size_t i = section.header + 1; i < section.end; ++i) {
    if (ValueStart(lines_[i].text, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const {
  const auto found = FindSection(section);
  if (!found) return std::nullopt;
  const auto line = FindKey(*found, key);
  if (!line) return std::nullopt;
  const std::string& text = lines_[*line].text;
  return Decode(std::string_view(text).substr(*ValueStart(text, key)));
}

void ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string entry = std::string(key) + "=" + Encode(value);
  const auto found = FindSection(section);
  if (!found) {
    Insert(lines_.size(), "[" + std::string(section) + "]");
    Insert(lines_.size(), entry);
    return;
  }
  if (const auto line = FindKey(*found, key)) {
    std::string& text = lines_[*line].text;
    // Everything before the value start is kept, so the key's spelling, its case and the blanks
    // around "=" survive; only the value text is replaced.
    text.resize(*ValueStart(text, key));
    text += Encode(value);
    return;
  }
  // A new key goes right after the section's last entry, ahead of any blank lines or comments that
  // follow it. In a section with no entries it goes straight after the header.
  std::size_t after = found->header;
  for (std::size_t i = found->header + 1; i < found->end; ++i) {
    if (IsEntry(lines_[i].text)) after = i;
  }
  Insert(after + 1, entry);
}

void ProfileDocument::Insert(std::size_t at, std::string text) {
  // A last line that has no end gets one before anything is added after it, so the two lines do
  // not run together.
  if (at > 0 && lines_[at - 1].end.empty()) {
    // A CR that ends the file is text, not half a line end, and stays so.
    lines_[at - 1].end = lines_[at - 1].text.ends_with('\r') ? kCrLf : lineEnd_;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), lineEnd_});
}

std::string ProfileDocument::Text() const {
  // The byte-order mark is written back only when the input had one.
  std::string out = byteOrderMark_ ? std::string(kByteOrderMark) : std::string();
  for (const Line& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

}  // namespace quillora
