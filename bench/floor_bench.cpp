// quillora-print against the floor: bare_print, a bare Qt program that draws
// the same texts at the same places in the same installed face to a PDF file
// through QPrinter. Runs the two in turn, quillora-print first, for the
// settings' own envelope and for a generated address list, and reports the
// ratio of their wall times pair by pair (median, min, max). The texts the
// floor draws are those quillora-print lays out for the same settings and
// list; both outputs are checked for the same pages, words and fonts. Run by
// floor_bench.sh; not a test. Given a FOLDER, the settings, the list, the
// texts and both outputs are kept there.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "bench_common.h"
#include "cli/envelopes.h"
#include "core/printing/device_units.h"
#include "core/settings/settings.h"
#include "fonts/installed_face.h"
#include "platform/paint/page_painter.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace quillora::bench;

// Writes what the floor draws for the pages quillora-print prints from the
// settings file (and the list, when one is given): each page's sheet, em
// sizes and texts in the pixels the printer wrapper converts them to.
void WriteTexts(const fs::path& texts, const fs::path& settings, const fs::path& list) {
  const auto stored = quillora::ReadSettings(settings.string());
  if (!stored) throw std::runtime_error("cannot read " + settings.string());
  auto checked = quillora::Envelopes::Check(settings.string(), {list.string(), {}, {}}, stored->fields,
                                            [](const quillora::EnvelopePage&, const std::string&) {},
                                            {[](const std::string&) {}, [](const std::string&) {}});
  if (const auto* refused = std::get_if<std::string>(&checked)) throw std::runtime_error(*refused);
  auto& envelopes = std::get<quillora::Envelopes>(checked);
  constexpr int dpi = quillora::kJobDpi;
  std::ostringstream out;
  while (const auto page = envelopes.Next()) {
    out << "page " << page->paperWidth / 10.0 << ' ' << page->paperLength / 10.0 << '\n';
    for (const quillora::PageStep& step : page->steps) {
      if (const auto* height = std::get_if<quillora::FontHeight>(&step)) {
        out << "em " << std::abs(quillora::HeightToPixels(height->millimetres, dpi)) << '\n';
      } else {
        const auto& item = std::get<quillora::TextItem>(step);
        out << "text " << quillora::MillimetresToPixels(item.x, 0, dpi, 0) << ' '
            << quillora::MillimetresToPixels(item.y, 0, dpi, 0) << ' ' << quillora::FromTexts(item.text) << '\n';
      }
    }
  }
  WriteFile(texts, out.str());
}

std::string Digits(const std::string& text) {
  std::string digits;
  std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
  return digits;
}

std::size_t CodePoints(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The fonts a PDF file embeds, without their subset tags.
std::set<std::string> EmbeddedFonts(const fs::path& pdf) {
  const auto listed = quillora::test::RunCommand({"pdffonts", pdf.string()});
  if (listed.exitCode != 0) throw std::runtime_error("pdffonts failed on " + pdf.string());
  std::set<std::string> fonts;
  std::istringstream lines(listed.output);
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::string name = line.substr(0, line.find(' '));
    if (name.size() > 7 && name[6] == '+') name.erase(0, 7);
    if (!name.empty()) fonts.insert(name);
  }
  return fonts;
}

// The same pages with the same words at the same places, in the same fonts.
// The floor's text reads back as the face's lowest code point for a glyph
// (a radical for some ideographs), so the words are compared by place,
// length and digits.
void CheckSamePages(const fs::path& ours, const fs::path& floor, std::size_t pages) {
  const auto a = quillora::test::ReadPdfText(ours), b = quillora::test::ReadPdfText(floor);
  if (a.size() != pages || b.size() != pages) {
    throw std::runtime_error(std::to_string(a.size()) + " and " + std::to_string(b.size()) + " pages for " +
                             std::to_string(pages));
  }
  for (std::size_t p = 0; p < pages; ++p) {
    const auto where = "page " + std::to_string(p + 1) + ": ";
    if (std::abs(a[p].width - b[p].width) > 1 || std::abs(a[p].height - b[p].height) > 1) {
      throw std::runtime_error(where + "the sheets differ");
    }
    if (a[p].words.size() != b[p].words.size()) throw std::runtime_error(where + "the words differ");
    for (std::size_t w = 0; w < a[p].words.size(); ++w) {
      const auto &x = a[p].words[w], &y = b[p].words[w];
      if (std::abs(x.xMin - y.xMin) > 0.1 || std::abs(x.yMin - y.yMin) > 0.1 || std::abs(x.xMax - y.xMax) > 0.1 ||
          Digits(x.text) != Digits(y.text) || CodePoints(x.text) != CodePoints(y.text)) {
        throw std::runtime_error(where + "\"" + x.text + "\" against \"" + y.text + "\"");
      }
    }
  }
  if (EmbeddedFonts(ours) != EmbeddedFonts(floor)) throw std::runtime_error("the fonts embedded differ");
}

struct Run {
  double wall = 0, cpu = 0;
};

Run TimeRun(const std::vector<std::string>& argv, const fs::path& log) {
  const auto start = Clock::now();
  rusage usage{};
  const int status = Wait(Spawn(argv, log), &usage);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    throw std::runtime_error(argv[0] + " failed (status " + std::to_string(status) + "):\n" + output);
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {wall, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs the two in turn, after one of each unmeasured; returns the median of
// the wall-time ratios pair by pair.
double Compare(const char* label, const std::vector<std::string>& ours, const std::vector<std::string>& floor,
               int pairs, const fs::path& log) {
  TimeRun(ours, log);
  TimeRun(floor, log);
  std::vector<double> ratios, cpuRatios, oursWall, floorWall;
  for (int i = 0; i < pairs; ++i) {
    const Run a = TimeRun(ours, log);
    const Run b = TimeRun(floor, log);
    ratios.push_back(a.wall / b.wall);
    cpuRatios.push_back(a.cpu / b.cpu);
    oursWall.push_back(a.wall);
    floorWall.push_back(b.wall);
  }
  const double ratio = Median(ratios);
  std::printf("%-14s quillora-print %.3f s, floor %.3f s; ratio %.2fx (min %.2f, max %.2f; cpu %.2fx), %d pairs\n",
              label, Median(oursWall), Median(floorWall), ratio, *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), Median(cpuRatios), pairs);
  std::fflush(stdout);
  return ratio;
}

int RunBench(const fs::path& quilloraPrint, const fs::path& barePrint, int count, int pairs, double most,
             const fs::path& kept) {
  const auto faces = quillora::SimplifiedChineseFaces();
  if (faces.empty()) throw std::runtime_error("no Simplified Chinese face is installed");
  const quillora::InstalledFace& face = faces.front();
  std::printf("face: %s (%s, face %d); limit %.2fx the floor\n", face.family.c_str(), face.file.c_str(), face.index,
              most);

  std::string pattern = (fs::temp_directory_path() / "floor_bench.XXXXXX").string();
  if (!kept.empty()) fs::create_directories(kept);
  const char* made = kept.empty() ? mkdtemp(pattern.data()) : kept.c_str();
  if (!made) throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
  const fs::path folder = made;
  struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ignored;
      if (!folder.empty()) fs::remove_all(folder, ignored);
    }
  } removal{kept.empty() ? folder : fs::path()};

  const fs::path settings = folder / "QLR0.ini", list = folder / "list.csv", log = folder / "run.log";
  quillora::SaveSettings(settings.string(), quillora::test::StandardEnvelope(), 0, 0);
  WriteList(list, MakeRows(count));
  const fs::path oneTexts = folder / "one.txt", listTexts = folder / "list.txt";
  WriteTexts(oneTexts, settings, {});
  WriteTexts(listTexts, settings, list);
  const fs::path ours = folder / "ours.pdf", floor = folder / "floor.pdf";

  bool within = true;
  const auto compare = [&](const std::string& label, std::vector<std::string> oursArgs, const fs::path& texts,
                           std::size_t pages, int n) {
    const std::vector<std::string> floorArgs = {barePrint, face.family, texts, floor};
    oursArgs.insert(oursArgs.begin(), quilloraPrint);
    const double ratio = Compare(label.c_str(), oursArgs, floorArgs, n, log);
    CheckSamePages(ours, floor, pages);
    if (ratio > most) {
      std::printf("over target: %s %.2fx > %.2fx the floor\n", label.c_str(), ratio, most);
      within = false;
    }
  };
  // Single envelopes are short and noisy: more pairs.
  compare("one envelope:", {"--pdf", ours, settings}, oneTexts, 1, 3 * pairs);
  compare(std::to_string(count) + " envelopes:", {"--csv", list, "--pdf", ours, settings}, listTexts,
          static_cast<std::size_t>(count), pairs);
  if (within) std::printf("within target: both at most %.2fx the floor\n", most);
  return within ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 11;
  const double most = argc > 3 ? std::atof(argv[3]) : 1.25;
  const fs::path kept = argc > 4 ? argv[4] : "";
  if (argc > 5 || count < 1 || pairs < 1 || !(most > 0)) {
    std::fprintf(stderr, "usage: floor_bench [ENVELOPES [PAIRS [LIMIT [FOLDER]]]]\n");
    return 2;
  }
  try {
    return RunBench(QUILLORA_PRINT_EXE, BARE_PRINT_EXE, count, pairs, most, kept);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "floor_bench: %s\n", e.what());
    return 1;
  }
}
