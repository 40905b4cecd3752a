#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillora {

// The one point where core and platform word a message for a person. The
// source is English with %1..%9 for its arguments; it is what the front
// end's catalog translates, and the arguments stay apart from it so that a
// translation places them where its language needs them. Without a
// translation the English source is used.
std::string Message(const char* source, std::initializer_list<std::string_view> arguments = {});

// A front end's translation of the messages, for as long as it lives; only
// one at a time. translate gives the source's translation, or the source.
class MessageTranslation {
 public:
  using Translate = std::string (*)(const char* source);
  explicit MessageTranslation(Translate translate);
  ~MessageTranslation();
  MessageTranslation(const MessageTranslation&) = delete;
  MessageTranslation& operator=(const MessageTranslation&) = delete;
};

}  // namespace quillora
