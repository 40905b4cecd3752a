// What the benchmarks that run quillora-print on a generated address list
// share: the list, and starting and waiting for a program. Not a test.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace quillora::bench {

// One envelope of the list, UTF-8, in the column order of the list.
using Row = std::array<std::string, 6>;
inline constexpr const char* kColumns[] = {"Name1", "Addr1", "Postcode1", "Name2", "Addr2", "Postcode2"};
enum Column { kName1, kAddr1, kPostcode1, kName2, kAddr2, kPostcode2 };

// Varied but reproducible: the same rows for every run and every program.
std::vector<Row> MakeRows(int count);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The rows as a CSV list with its column names.
void WriteList(const std::filesystem::path& path, const std::vector<Row>& rows);

// Starts a program with its output in a log file.
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& log);

// Waits for it to exit: its wait status, and its resource use when asked.
int Wait(pid_t pid, rusage* usage);

}  // namespace quillora::bench
