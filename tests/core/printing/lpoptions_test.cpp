/*
 * Checks LpoptionsDefault, which reads the text of an lpoptions file and returns the destination
 * on the first usable Default line. The keyword may be in any case; surrounding blanks and a CR
 * are trimmed, options after the name and an instance after a slash are dropped, and comment lines
 * are skipped. A bare Default is passed over, but a line with only "/envelopes" ends the search
 * with no destination.
 */
#include "core/printing/lpoptions.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

TEST(LpoptionsDefault, ReadsTheDefaultAsLibcupsDoes) {
  const struct {
    const char* name;
    const char* text;
    std::optional<std::string> destination;
  } cases[] = {
      {"what lpoptions -d writes", "Default office\n", "office"},
      {"options after the name", "Dest lab\nDefault office media=a4 sides=one-sided\n", "office"},
      {"an instance", "Default office/envelopes\n", "office"},
      {"any letter case, blanks around", "  DEFAULT\toffice  \r\n", "office"},
      {"the first one decides", "Default first\nDefault second\n", "first"},
      {"no line end", "Default office", "office"},
      {"a comment", "# Default old\nDefault new # set by hand\n", "new"},
      {"only Dest lines", "Dest office media=a4\n", std::nullopt},
      {"a longer word", "Defaults office\n", std::nullopt},
      {"without a value", "Default\nDefault office\n", "office"},
      {"an instance without a name", "Default /envelopes\nDefault office\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LpoptionsDefault(c.text), c.destination);
  }
}

}  // namespace
}  // namespace quillora
