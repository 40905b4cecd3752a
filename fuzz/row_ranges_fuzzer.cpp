// --rows on any text against a plain model: the ranges read are what the
// text says row by row, and their text reads back as the same ranges.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/lists/row_ranges.h"

namespace {

// The model: which of the rows up to kRows the text names, read part by
// part; not valid for a text that is not a list of rows. Numbers of more
// than 18 digits are beyond it.
constexpr std::size_t kRows = 300;
struct Model {
  bool valid = true;
  bool beyond = false;
  std::vector<bool> rows = std::vector<bool>(kRows + 1, false);
};

// A number of digits only, "" for none; false past 18 digits.
bool Number(const std::string& digits, std::size_t& value, bool& beyond) {
  value = 0;
  std::size_t significant = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    if (significant > 0 || c != '0') ++significant;
    if (significant > 18) {
      beyond = true;
      return false;
    }
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return !digits.empty();
}

Model Read(std::string_view text) {
  Model model;
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  for (const std::string& part : parts) {
    const std::size_t dash = part.find('-');
    std::size_t first = 0, last = 0;
    bool ok = Number(part.substr(0, dash), first, model.beyond);
    if (dash == std::string::npos) {
      last = first;
    } else if (dash + 1 == part.size()) {
      last = std::max(first, kRows);
    } else {
      ok = ok && Number(part.substr(dash + 1), last, model.beyond);
    }
    if (!ok || first == 0 || last < first) {
      model.valid = false;
      return model;
    }
    for (std::size_t r = first; r <= std::min(last, kRows); ++r) model.rows[r] = true;
  }
  return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = quillora::RowRanges::Parse(text);
  const Model model = Read(text);
  const auto* rows = std::get_if<quillora::RowRanges>(&parsed);
  if (model.beyond) return 0;
  Check(model.valid == (rows != nullptr));
  if (!rows) {
    Check(!std::get<std::string>(parsed).empty());
    return 0;
  }
  for (std::size_t r = 0; r <= kRows; ++r) Check(rows->Contains(r) == model.rows[r]);
  const auto again = quillora::RowRanges::Parse(rows->Text());
  Check(std::holds_alternative<quillora::RowRanges>(again) && std::get<quillora::RowRanges>(again) == *rows);
  for (std::size_t from = 1; from <= kRows; from += 7) {
    const quillora::RowRanges left = rows->From(from);
    for (std::size_t r = 0; r <= kRows; ++r) Check(left.Contains(r) == (r >= from && model.rows[r]));
  }
  return 0;
}
