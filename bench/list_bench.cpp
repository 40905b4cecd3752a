// Prints a generated address list with quillora-print, to a PDF file and to a
// private CUPS queue, and the same list as .xlsx and .ods to a PDF file,
// several times each, and reports the wall time of the
// command (median) and the peak memory of its process. Where glabels-3-batch
// is installed, merges the same rows onto the same page with it for
// comparison. Every output is checked for a page per row with that row's
// texts. A long list (100,000 rows) is read whole as CSV and as both
// spreadsheets, printing its first row. Run by list_bench.sh; not a test.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_common.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/run_command.h"
#include "support/zip_archive.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using quillora::test::PrivateCups;
using namespace quillora::bench;

constexpr char kQueue[] = "bench";

std::string XmlAttribute(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The six texts where quillora-print puts them on the envelope of the
// settings file (StandardEnvelope: 5 mm characters), on the same 220 by
// 120 mm landscape sheet and in the same face. A glabels text box keeps 3 pt
// between its edge and the text, so the boxes start that much earlier.
// quillora-print sets the recipient's postcode a character to a box; glabels
// has no letter spacing, so it is one text here. The merge source is the
// list at its absolute path.
std::string GlabelsDocument(const fs::path& list) {
  struct Item {
    double x, y;  // millimetres, the text's top-left corner
    const char* field;
    const char* after;  // literal text after the field
  };
  constexpr Item items[] = {
      {14, 12, "Postcode1", ""}, {14, 30, "Addr1", ""},  {14, 41, "Name1", "　　收"},
      {110, 80, "Addr2", ""},    {110, 87, "Name2", ""}, {195, 101, "Postcode2", ""},
  };
  constexpr double kInset = 3 * 25.4 / 72;
  constexpr double kEmPoints = 5 * 72 / 25.4;

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
      "  <Template brand=\"Quillora\" part=\"Envelope-220x120\" size=\"Other\" width=\"220mm\" height=\"120mm\"\n"
      "            description=\"Envelope 220 x 110 mm on a 220 x 120 mm sheet\">\n"
      "    <Meta category=\"mail\"/>\n"
      "    <Label-rectangle id=\"0\" width=\"220mm\" height=\"120mm\" round=\"0mm\" x_waste=\"0mm\" y_waste=\"0mm\">\n"
      "      <Layout nx=\"1\" ny=\"1\" x0=\"0mm\" y0=\"0mm\" dx=\"220mm\" dy=\"120mm\"/>\n"
      "    </Label-rectangle>\n"
      "  </Template>\n"
      "  <Objects id=\"0\" rotate=\"False\">\n";
  for (const Item& item : items) {
    char line[512];
    // Without the affine attributes glabels reads a zero matrix and draws
    // nothing. Each box reaches to 4 mm from the sheet's right edge.
    std::snprintf(line, sizeof line,
                  "    <Object-text x=\"%.3fmm\" y=\"%.3fmm\" w=\"%.3fmm\" h=\"8mm\" justify=\"Left\" valign=\"Top\"\n"
                  "                 auto_shrink=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\">\n"
                  "      <Span font_family=\"Noto Serif CJK SC\" font_size=\"%.3f\" font_weight=\"Regular\"\n"
                  "            font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">"
                  "<Field name=\"%s\"/>%s</Span>\n"
                  "    </Object-text>\n",
                  item.x - kInset, item.y, 216 - item.x, kEmPoints, item.field, item.after);
    xml += line;
  }
  xml += "  </Objects>\n  <Merge type=\"Text/Comma/Line1Keys\" src=\"" + XmlAttribute(list.string()) +
         "\"/>\n</Glabels-document>\n";
  return xml;
}

struct Measured {
  double seconds = 0;     // wall time
  double cpuSeconds = 0;  // user and system time of the process
  double peakMegabytes = 0;
};

// The measuring process (list_bench --measure RESULT LOG PROGRAM ARGS...):
// runs the program, and writes its exit status, wall time, CPU time and
// peak memory to RESULT.
int MeasureMode(const fs::path& result, const fs::path& log, const std::vector<std::string>& argv) {
  const auto start = Clock::now();
  rusage usage{};
  const int status = Wait(Spawn(argv, log), &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  std::ofstream(result) << status << ' ' << seconds << ' ' << toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime)
                        << ' ' << usage.ru_maxrss / 1024.0 << '\n';
  return 0;
}

// Runs a program with its output in a log file and measures it from start to
// exit. It is started from a fresh measuring process: the peak memory wait4
// gives counts that of the process the program was started from, and this
// one holds the generated lists.
Measured Measure(const std::vector<std::string>& argv, const fs::path& log) {
  const fs::path result = log.string() + ".measured";
  std::vector<std::string> measurer = {"/proc/self/exe", "--measure", result, log};
  measurer.insert(measurer.end(), argv.begin(), argv.end());
  fs::remove(result);
  const int measured = Wait(Spawn(measurer, log.string() + ".measurer"), nullptr);
  int status = -1;
  Measured m;
  std::ifstream in(result);
  if (!WIFEXITED(measured) || WEXITSTATUS(measured) != 0 ||
      !(in >> status >> m.seconds >> m.cpuSeconds >> m.peakMegabytes)) {
    throw std::runtime_error("cannot measure " + argv[0]);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    throw std::runtime_error(argv[0] + " failed (status " + std::to_string(status) + "):\n" + output);
  }
  return m;
}

int PageCount(const fs::path& pdf) {
  const auto info = quillora::test::RunCommand({"pdfinfo", pdf.string()}, true);
  std::smatch match;
  static const std::regex pages(R"(\nPages:\s+(\d+))");
  if (info.exitCode != 0 || !std::regex_search(info.output, match, pages)) {
    throw std::runtime_error("pdfinfo failed on " + pdf.string() + ":\n" + info.output);
  }
  return std::stoi(match[1]);
}

std::string Digits(const std::string& text) {
  std::string digits;
  std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
  return digits;
}

// A page per row, each with its row's sender postcode and the house numbers
// of its recipient address. Only the digits are compared: Qt's PDF text maps
// some ideographs back to look-alike radicals (鼓 comes out as ⿎).
void CheckPages(const fs::path& pdf, const std::vector<Row>& rows, const std::string& what) {
  const int count = PageCount(pdf);
  if (count != static_cast<int>(rows.size())) {
    throw std::runtime_error(what + ": " + std::to_string(count) + " pages for " + std::to_string(rows.size()) +
                             " rows");
  }
  const auto pages = quillora::test::ReadPdfText(pdf);
  if (pages.size() != rows.size()) {
    throw std::runtime_error(what + ": pdftotext finds " + std::to_string(pages.size()) + " pages");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& words = pages[i].words;
    const auto has = [&](auto match) { return std::any_of(words.begin(), words.end(), match); };
    if (!has([&](const auto& word) { return word.text == rows[i][kPostcode2]; }) ||
        !has([&](const auto& word) { return Digits(word.text) == Digits(rows[i][kAddr1]); })) {
      throw std::runtime_error(what + ": page " + std::to_string(i + 1) + " is not the envelope of " + rows[i][kName1] +
                               ", " + rows[i][kAddr1]);
    }
  }
}

struct Summary {
  double median, min, max, cpuMedian, peakMegabytes;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Summary Summarise(const std::vector<Measured>& runs) {
  std::vector<double> wall, cpu;
  double peak = 0;
  for (const Measured& run : runs) {
    wall.push_back(run.seconds);
    cpu.push_back(run.cpuSeconds);
    peak = std::max(peak, run.peakMegabytes);
  }
  const auto [min, max] = std::minmax_element(wall.begin(), wall.end());
  return {Median(wall), *min, *max, Median(cpu), peak};
}

void Report(const char* label, const Summary& s, const std::string& checked) {
  std::printf("%-8s median %.3f s (min %.3f, max %.3f; cpu %.3f s), peak %.1f MB, %s\n", label, s.median, s.min, s.max,
              s.cpuMedian, s.peakMegabytes, checked.c_str());
  std::fflush(stdout);
}

std::optional<fs::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

// A long list read whole: checked throughout, and its first row printed to a
// PDF file (--rows 2), as CSV and as the same .xlsx and .ods spreadsheets;
// the time is what reading the list costs.
void MeasureReading(const fs::path& folder, const fs::path& settings, int count, int runs) {
  const std::vector<Row> rows = MakeRows(count);
  const std::vector<Row> first(rows.begin(), rows.begin() + 1);
  const fs::path csv = folder / "long.csv", xlsx = folder / "long.xlsx", ods = folder / "long.ods";
  const fs::path pdf = folder / "long.pdf", log = folder / "long.log";
  WriteList(csv, rows);
  std::vector<std::vector<std::string>> cells = {std::vector<std::string>(std::begin(kColumns), std::end(kColumns))};
  for (const Row& row : rows) cells.emplace_back(row.begin(), row.end());
  quillora::test::WriteZip(xlsx.string(), quillora::test::Xlsx(cells));
  quillora::test::WriteZip(ods.string(), quillora::test::Ods(cells));
  std::printf("long list: %d rows read, the first printed\n", count);
  std::optional<Summary> fromCsv;
  for (const auto& [label, file] :
       {std::pair{"long-csv:", csv}, std::pair{"long-xlsx:", xlsx}, std::pair{"long-ods:", ods}}) {
    std::vector<Measured> measured;
    for (int i = 0; i < runs; ++i) {
      fs::remove(pdf);
      measured.push_back(Measure({QUILLORA_PRINT_EXE, "--csv", file, "--rows", "2", "--pdf", pdf, settings}, log));
      CheckPages(pdf, first, "quillora-print --rows 2 from " + file.filename().string());
    }
    const Summary summary = Summarise(measured);
    if (!fromCsv) {
      fromCsv = summary;
      Report(label, summary, std::to_string(count) + " rows");
    } else {
      Report(label, summary,
             std::to_string(count) + " rows; " + std::to_string(summary.median / fromCsv->median).substr(0, 4) +
                 "x the time of the CSV list, " +
                 std::to_string(summary.peakMegabytes / fromCsv->peakMegabytes).substr(0, 4) + "x its memory");
    }
  }
}

int Run(int count, int runs, int longCount) {
  PrivateCups cups;  // its folder holds the files of the run too
  cups.AddQueue(kQueue);
  const fs::path folder = cups.Folder();
  const fs::path list = folder / "list.csv";
  const fs::path settings = folder / "QLR0.ini";
  const fs::path pdf = folder / "list.pdf";
  const fs::path log = folder / "run.log";
  const std::vector<Row> rows = MakeRows(count);
  WriteList(list, rows);
  quillora::SaveSettings(settings.string(), quillora::test::StandardEnvelope(), 0, 0);
  std::printf("rows: %d, runs: %d each\n", count, runs);

  // Once unmeasured, so that the first list measured does not also pay for
  // the font caches and the page cache filled.
  Measure({QUILLORA_PRINT_EXE, "--csv", list, "--pdf", pdf, settings}, log);
  std::vector<Measured> measured;
  for (int i = 0; i < runs; ++i) {
    fs::remove(pdf);
    measured.push_back(Measure({QUILLORA_PRINT_EXE, "--csv", list, "--pdf", pdf, settings}, log));
    CheckPages(pdf, rows, "quillora-print --pdf");
  }
  const Summary toPdf = Summarise(measured);
  Report("pdf:", toPdf, std::to_string(count) + " pages");

  // The same rows as spreadsheets, to a PDF file likewise.
  std::vector<std::vector<std::string>> cells = {std::vector<std::string>(std::begin(kColumns), std::end(kColumns))};
  for (const Row& row : rows) cells.emplace_back(row.begin(), row.end());
  for (const auto& [label, name, parts] : {std::tuple{"xlsx:", "list.xlsx", quillora::test::Xlsx(cells)},
                                           std::tuple{"ods:", "list.ods", quillora::test::Ods(cells)}}) {
    const fs::path sheet = folder / name;
    quillora::test::WriteZip(sheet.string(), parts);
    measured.clear();
    for (int i = 0; i < runs; ++i) {
      fs::remove(pdf);
      measured.push_back(Measure({QUILLORA_PRINT_EXE, "--csv", sheet, "--pdf", pdf, settings}, log));
      CheckPages(pdf, rows, std::string("quillora-print --pdf from ") + name);
    }
    const Summary fromSheet = Summarise(measured);
    Report(label, fromSheet,
           std::to_string(count) + " pages; " + std::to_string(fromSheet.median / toPdf.median).substr(0, 4) +
               "x the time of the CSV list, " +
               std::to_string(fromSheet.peakMegabytes / toPdf.peakMegabytes).substr(0, 4) + "x its memory");
  }

  measured.clear();
  for (int i = 0; i < runs; ++i) {
    measured.push_back(Measure({QUILLORA_PRINT_EXE, "--csv", list, "-P", kQueue, settings}, log));
    // Untimed: the scheduler finishes the job before the next run starts.
    const auto jobs = cups.WaitForCompletedJobs(static_cast<std::size_t>(i + 1), std::chrono::seconds(120));
    if (jobs.size() != static_cast<std::size_t>(i + 1) || jobs.back().queue != kQueue) {
      throw std::runtime_error("quillora-print -P: expected job " + std::to_string(i + 1) + " on " + kQueue);
    }
    CheckPages(cups.SpooledDocument(jobs.back().id), rows, "job " + std::to_string(jobs.back().id));
  }
  const Summary toCups = Summarise(measured);
  Report("cups:", toCups,
         std::to_string(runs) + (runs == 1 ? " job of " : " jobs of ") + std::to_string(count) + " pages");

  if (longCount > 0) MeasureReading(folder, settings, longCount, runs);

  const auto glabels = FindProgram("glabels-3-batch");
  if (!glabels) {
    std::printf("glabels: glabels-3-batch is not installed (Debian package glabels); comparison skipped\n");
    return 0;
  }
  const fs::path document = folder / "list.glabels";
  const fs::path merged = folder / "glabels.pdf";
  WriteFile(document, GlabelsDocument(fs::absolute(list)));
  measured.clear();
  for (int i = 0; i < runs; ++i) {
    fs::remove(merged);
    measured.push_back(Measure({glabels->string(), "-o", merged, document}, log));
    CheckPages(merged, rows, "glabels-3-batch");
  }
  const Summary withGlabels = Summarise(measured);
  Report("glabels:", withGlabels, std::to_string(count) + " pages");
  std::printf("glabels-3-batch takes %.1fx the time of quillora-print --pdf, %.1fx its memory\n",
              withGlabels.median / toPdf.median, withGlabels.peakMegabytes / toPdf.peakMegabytes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 4 && std::string(argv[1]) == "--measure") {
    try {
      return MeasureMode(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "list_bench --measure: %s\n", e.what());
      return 1;
    }
  }
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const int longCount = argc > 3 ? std::atoi(argv[3]) : 100000;
  if (count < 1 || runs < 1 || longCount < 0) {
    std::fprintf(stderr, "usage: list_bench [ROWS [RUNS [LONG_ROWS]]]\n");
    return 2;
  }
  try {
    return Run(count, runs, longCount);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: %s\n", e.what());
    return 1;
  }
}
