/*
 * Splits a tab-separated table into rows of fields, one row per line, and skips empty lines and
 * lines that start with "#".
 */
#include "core/postal/postal_tables.h"

namespace quillora {
namespace {

// Always gives at least one field, and adjacent separators give an empty field, so "a\t\tb" gives
// three.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

std::vector<std::vector<std::string_view>> TableRows(std::string_view table) {
  std::vector<std::vector<std::string_view>> rows;
  for (const std::string_view line : Split(table, '\n')) {
    if (line.empty() || line.front() == '#') continue;
    rows.push_back(Split(line, '\t'));
  }
  return rows;
}

}  // namespace quillora
