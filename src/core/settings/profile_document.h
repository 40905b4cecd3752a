#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The text of a profile (INI) file, kept line by line so that writing a value
// changes that one line and leaves comments, blank lines, other sections and
// keys, the letter case of names, a byte-order mark and the line ends as they
// were. Section and key names compare without regard to letter case; blanks
// around names and around "=" do not count; the first "=" ends the key; the
// first section of a name, and its first key of a name, are the ones used.
//
// Values are stored as they stand, unless that would not give them back: a
// value with a blank (space, tab) or a quote (" or ') at either end, or with
// CR, LF or NUL in it, is written in double quotes, with \\ \" \r \n \0 for
// backslash, quote, CR, LF and NUL. On reading, a value in double quotes whose
// inside decodes by exactly these rules is decoded; any other value is taken
// as it stands, without the blanks around it.
//
// Section and key names given to SetValue hold no CR, LF, "=", "]" or blanks
// at either end.
class ProfileDocument {
 public:
  ProfileDocument() = default;
  explicit ProfileDocument(std::string_view text);

  // The value of key in section, nullopt when either is missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Replaces the key's value where it stands; a missing key is added after
  // the last entry of its section, a missing section at the end.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;

 private:
  struct Line {
    std::string text;
    std::string_view end;  // "\r\n", "\n", or "" for a last line without one
  };
  struct Section {
    std::size_t header;
    std::size_t end;  // one past its last line
  };

  std::optional<Section> FindSection(std::string_view name) const;
  std::optional<std::size_t> FindKey(Section section, std::string_view key) const;
  void Insert(std::size_t at, std::string text);

  bool byteOrderMark_ = false;
  std::string_view lineEnd_ = "\n";  // for lines we add: the file's own style
  std::vector<Line> lines_;
};

}  // namespace quillora
