#include "core/base/message.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

// A translation that puts the arguments the other way round.
std::string Reversed(const char* source) {
  return std::string(source) == "%1 of %2" ? "%2 的 %1" : std::string(source);
}

TEST(Message, ArgumentsTakeTheirPlacesOnce) {
  const struct {
    const char* source;
    std::initializer_list<std::string_view> arguments;
    std::string text;
  } cases[] = {
      {"%1 of %2", {"a", "b"}, "a of b"},
      {"no arguments", {}, "no arguments"},
      {"%2, %1, %2", {"x", "y"}, "y, x, y"},
      // What an argument holds is shown as it is, never taken for a place.
      {"%1 of %2", {"%2", "50%"}, "%2 of 50%"},
      // A place without an argument, and a bare %, stay as written.
      {"%1 and %3 at 100%", {"one"}, "one and %3 at 100%"},
      {"%", {"x"}, "%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Message(c.source, c.arguments), c.text) << c.source;
}

TEST(Message, TheInstalledTranslationPlacesTheArguments) {
  {
    const MessageTranslation translation(Reversed);
    EXPECT_EQ(Message("%1 of %2", {"a", "b"}), "b 的 a");
    EXPECT_EQ(Message("untranslated %1", {"a"}), "untranslated a");
  }
  EXPECT_EQ(Message("%1 of %2", {"a", "b"}), "a of b");
}

}  // namespace
}  // namespace quillora
