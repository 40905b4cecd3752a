// Prints envelopes through the real printing service to a private CUPS queue
// and reports the time per envelope, from the command to the job accepted by
// the scheduler, and the peak memory of this process.
#include <sys/resource.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "core/printing/print_command.h"
#include "platform/output/qt_printer.h"
#include "support/envelopes.h"
#include "support/private_cups.h"

namespace {

using Clock = std::chrono::steady_clock;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

int Run(int count) {
  quillora::test::PrivateCups cups;
  cups.AddQueue("bench");
  cups.SetDefault("bench");
  quillora::SetPrinterFactory([] { return std::make_unique<quillora::QtPrinter>(); });

  const quillora::EnvelopeFields envelope = quillora::test::StandardEnvelope();
  bool prompted = false;
  std::vector<double> milliseconds;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    quillora::PrintCommand(envelope, [&](const quillora::Texts&) { prompted = true; });
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // PrintCommand returns once the scheduler has the document; this only
  // checks that every job went through.
  const auto jobs = cups.WaitForCompletedJobs(static_cast<std::size_t>(count), std::chrono::seconds(60));
  quillora::SetPrinterFactory(nullptr);
  if (prompted || jobs.size() != static_cast<std::size_t>(count)) {
    std::fprintf(stderr, "print_bench: expected %d jobs, got %zu%s\n", count, jobs.size(),
                 prompted ? " and a prompt" : "");
    return 1;
  }

  const double first = milliseconds.front();
  std::sort(milliseconds.begin(), milliseconds.end());
  const std::size_t n = milliseconds.size();
  const double median = n % 2 ? milliseconds[n / 2] : (milliseconds[n / 2 - 1] + milliseconds[n / 2]) / 2;
  std::printf("envelopes: %d\n", count);
  std::printf("first: %.1f ms\n", first);
  std::printf("median: %.1f ms per envelope (min %.1f, max %.1f)\n", median, milliseconds.front(), milliseconds.back());
  std::printf("peak: %.1f MB resident\n", PeakMegabytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 50;
  if (count < 1) {
    std::fprintf(stderr, "usage: print_bench [ENVELOPES]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    return Run(count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "print_bench: %s\n", e.what());
    return 1;
  }
}
