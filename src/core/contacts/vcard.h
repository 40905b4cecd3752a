#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/contacts/contact.h"

namespace quillora {

// Bounds that keep a hostile or runaway file from filling memory: the whole
// file (larger ones are refused before they are read), one property with its
// folds joined (a phone's photo fits), and one card.
struct VCardLimits {
  std::size_t fileBytes = std::size_t{128} << 20;
  std::size_t lineBytes = std::size_t{1} << 20;
  std::size_t cardBytes = std::size_t{4} << 20;
};

struct VCardError {
  std::size_t line;  // from 1; 0 for the file as a whole
  std::string message;
};

// The contacts of vCard 2.1, 3.0 and 4.0 cards as phones write them: folded
// lines, QUOTED-PRINTABLE values with their soft line breaks, CHARSET
// (UTF-8, GB2312 and any other iconv knows; without one UTF-8, or GB18030
// where it is not valid UTF-8), ADR's seven parts, any number of TEL and
// CATEGORIES. A card with no name, address, phone or organisation is left
// out; a card left open, a card inside a card or a bound passed refuses the
// whole file.
std::variant<std::vector<Contact>, VCardError> ParseVCards(std::string_view bytes, VCardLimits limits = {});
// The same from a file or pipe, read in pieces. Raises Exception when it
// cannot be opened or read.
std::variant<std::vector<Contact>, VCardError> ReadVCardFile(const std::string& path, VCardLimits limits = {});

// Whether bytes (a file's start) begin a vCard, blank lines and a byte-order mark aside.
bool LooksLikeVCard(std::string_view bytes);

// vCard 4.0, UTF-8, lines folded at 75 bytes; ParseVCards reads back the
// same contacts but for the store's ids and versions.
std::string WriteVCards(const std::vector<Contact>& contacts);

}  // namespace quillora
