#pragma once

#include <string_view>
#include <vector>

namespace quillora {

// The tables of data/postal as built in: tab-separated rows, '#' comments.
std::string_view PostalZoneTable();
std::string_view PostcodeRegionTable();

// The tab-separated fields of each row that is neither blank nor a comment.
std::vector<std::vector<std::string_view>> TableRows(std::string_view table);

}  // namespace quillora
