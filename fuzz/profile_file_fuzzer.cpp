// The profile reader on any text, and the writer's round trip: whatever
// values are written into whatever file come back unchanged, every key
// not written keeps its value, and a file the reader takes stays one it takes.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "check.h"
#include "core/settings/profile_document.h"
#include "core/settings/profile_file.h"

namespace {

using quillora::ProfileDocument;

// Names that differ only in ASCII case, and names with blanks; the model below lower-cases them,
// so it expects lookup and writing to treat "Config" and "CONFIG" as one section.
constexpr std::array<const char*, 4> kSections = {"Config", "CONFIG", "Other", "two words"};
constexpr std::array<const char*, 6> kKeys = {"Name1", "name1", "Addr1", "FormLeft", "a b", "Postcode1Left"};

// The model's key: ASCII letters only are folded, so that bytes outside A to Z stay as they are.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString();
  ProfileDocument doc(text);
  Check(doc.Text() == text);
  const bool readable = quillora::ClassifyProfileText(text) == quillora::ProfileText::Readable;

  using Name = std::pair<std::string, std::string>;
  std::map<Name, std::optional<std::string>> before, written;
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      const auto value = doc.Value(section, key);
      // Every value found in the text is also run through the integer reader.
      if (value) quillora::ParseProfileInteger(*value);
      before[{Lower(section), Lower(key)}] = value;
    }
  }

  while (input.remaining_bytes() > 0) {
    const char* section = input.PickValueInArray(kSections);
    const char* key = input.PickValueInArray(kKeys);
    const std::string value = input.ConsumeRandomLengthString();
    doc.SetValue(section, key, value);
    // A later write to "name1" replaces an earlier one to "Name1" under the one model key, as the
    // document is expected to.
    written[{Lower(section), Lower(key)}] = value;
  }

  if (readable) Check(quillora::ClassifyProfileText(doc.Text()) == quillora::ProfileText::Readable);
  const ProfileDocument reread(doc.Text());
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      const Name name{Lower(section), Lower(key)};
      const auto it = written.find(name);
      // Each name reads back as its last written value, or else as it read before any write.
      Check(reread.Value(section, key) == (it != written.end() ? it->second : before[name]));
    }
  }

  // A number taken from the text, possibly negative, must read back exactly from its decimal form.
  const int number = static_cast<int>(std::hash<std::string>{}(text));
  Check(quillora::ParseProfileInteger(std::to_string(number)) == number);
  return 0;
}
