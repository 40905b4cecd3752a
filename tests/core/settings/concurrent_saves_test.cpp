// Writers of one settings file at the same time, each in a process of its
// own: none loses what another wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "core/printing/printer_calibration.h"
#include "core/settings/settings.h"
#include "support/envelopes.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

constexpr int kRounds = 100;

// One kind of writer: writes its value of a round, and tells whether the
// file still holds it.
struct Writer {
  std::string path;
  std::function<void(int round)> write;
  std::function<bool(int round)> holds;
};

Writer Calibration(const std::string& path, const std::string& printer) {
  return {path,
          [=](int round) {
            WriteCalibration(path, printer, {static_cast<double>(round), 0, false});
          },
          [=](int round) { return ReadCalibration(path, printer).shiftRight == round; }};
}

// A window that saves, as at exit or at a printer choice, what it changed
// since it last read or saved: its recipient's name, or its printer.
Writer Window(const std::string& path, bool changesPrinter) {
  auto read = std::make_shared<std::optional<StoredSettings>>(ReadSettings(path));
  const auto value = [=](int round) { return (changesPrinter ? "p" : "n") + std::to_string(round); };
  return {path,
          [=](int round) {
            StoredSettings now = read->value();
            (changesPrinter ? now.windowPrinter : now.fields.Name1) = value(round);
            SaveChangedSettings(path, *read, now.fields, 0, 0, now.windowPrinter);
            *read = now;
          },
          [=](int round) {
            const StoredSettings stored = ReadSettings(path).value();
            return (changesPrinter ? stored.windowPrinter : stored.fields.Name1) == value(round);
          }};
}

// quillora-print --write-settings: every field of [Config].
Writer WriteSettings(const std::string& path) {
  const auto fields = [](int round) {
    EnvelopeFields fields = test::StandardEnvelope();
    fields.Addr1 = "a" + std::to_string(round);
    return fields;
  };
  return {path, [=](int round) { SaveSettings(path, fields(round), 0, 0); },
          [=](int round) { return ReadSettings(path).value().fields.Addr1 == fields(round).Addr1; }};
}

// The writer's rounds, each checking first that the last one is still in
// the file: "" when none was lost.
std::string Rounds(const Writer& writer) {
  try {
    for (int round = 1; round <= kRounds; ++round) {
      if (round > 1 && !writer.holds(round - 1))
        return "round " + std::to_string(round - 1) + " lost in\n" + ReadFile(writer.path);
      writer.write(round);
    }
    return writer.holds(kRounds) ? "" : "the last round lost";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Runs both writers in processes of their own, started together.
std::vector<std::string> Together(const std::vector<Writer>& writers) {
  int start[2];
  if (::pipe(start) != 0) throw std::runtime_error("pipe");
  std::vector<std::pair<pid_t, int>> children;
  for (const Writer& writer : writers) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(start[1]);
      char go;
      [[maybe_unused]] const ssize_t ignored = ::read(start[0], &go, 1);
      const std::string result = Rounds(writer);
      const bool written = ::write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
      ::_exit(written ? 0 : 1);
    }
    ::close(out[1]);
    children.emplace_back(pid, out[0]);
  }
  ::close(start[0]);
  ::close(start[1]);
  std::vector<std::string> results;
  for (const auto& [pid, fd] : children) {
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    results.push_back(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the writer died");
  }
  return results;
}

TEST(ConcurrentSaves, TwoWritersAtOnceLoseNothing) {
  const struct {
    const char* name;
    std::function<std::vector<Writer>(const std::string& path)> writers;
  } cases[] = {
      {"calibrations of two printers",
       [](const std::string& path) {
         return std::vector{Calibration(path, "A"), Calibration(path, "B")};
       }},
      {"a window's save and a calibration",
       [](const std::string& path) {
         return std::vector{Window(path, false), Calibration(path, "B")};
       }},
      {"a printer choice and another window's save",
       [](const std::string& path) {
         return std::vector{Window(path, true), Window(path, false)};
       }},
      {"--write-settings and a calibration",
       [](const std::string& path) {
         return std::vector{WriteSettings(path), Calibration(path, "B")};
       }},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.Path(std::string(c.name) + ".ini");
    SaveSettings(path, test::StandardEnvelope(), 0, 0);
    for (const std::string& result : Together(c.writers(path))) EXPECT_EQ(result, "");
  }
  // Nor when the first two writers make the file.
  const std::string path = folder.Path("new.ini");
  for (const std::string& result : Together({Calibration(path, "A"), Calibration(path, "B")})) EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace quillora
