#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <variant>

#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/envelope_layout.h"
#include "core/printing/print_command.h"
#include "core/text/text_converter.h"
#include "page_images.h"
#include "platform/output/qt_printer.h"
#include "platform/paint/envelope_face.h"
#include "platform/paint/page_painter.h"
#include "platform/paint/preview_image.h"
#include "platform/scheduler/job_outcome.h"
#include "platform/scheduler/scheduler_link.h"
#include "support/envelopes.h"
#include "support/pdf_text.h"
#include "support/private_cups.h"
#include "support/radical_glyphs.h"
#include "support/run_command.h"

namespace quillora {
namespace {

using test::InkIn;
using test::PdfPage;
using test::PdfWord;
using test::PrivateCups;
using test::Rasterise;
using test::ReadPdfText;
using test::StandardEnvelope;

constexpr double kMmPerPoint = 25.4 / 72;
constexpr double kTolerance = 0.3;  // mm
constexpr char kQueue[] = "envelopes";

// One text of an envelope as the layout places it, in millimetres.
struct ExpectedText {
  double x, y, height;
  std::string text;  // UTF-8
};

std::vector<ExpectedText> ExpectedTexts(const EnvelopeFields& fields) {
  const auto layout = LayOutEnvelope(fields, kWebAddress);
  std::vector<ExpectedText> texts;
  double height = 0;
  for (const PageStep& step : std::get<EnvelopePage>(layout).steps) {
    if (const auto* fontHeight = std::get_if<FontHeight>(&step)) {
      height = fontHeight->millimetres;
    } else {
      const auto& item = std::get<TextItem>(step);
      texts.push_back({item.x, item.y, height, FromTexts(item.text)});
    }
  }
  return texts;
}

// Exactly as drawn: no ideograph may read back as a radical that shares its glyph.
QString Comparable(const std::string& utf8) { return QString::fromStdString(utf8); }

// pdftotext ends a word at a space, the ideographic space included.
QString FirstWord(const std::string& utf8) { return Comparable(utf8).simplified().section(' ', 0, 0); }

// Each text's first word with its left edge at x and its top at y.
// pdftotext tops a word's box at the baseline less the ascent of the embedded
// font, the same ascent by which the printer puts the baseline below the top
// of the character cell; so the box top is the cell top and needs no
// correction beyond rounding to device pixels.
void ExpectTextsAt(const PdfPage& page, const std::vector<ExpectedText>& texts) {
  for (const ExpectedText& expected : texts) {
    SCOPED_TRACE(expected.text);
    const QString word = FirstWord(expected.text);
    const PdfWord* nearest = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (const PdfWord& found : page.words) {
      if (Comparable(found.text) != word) continue;
      const double d = std::hypot(found.xMin * kMmPerPoint - expected.x, found.yMin * kMmPerPoint - expected.y);
      if (d < distance) {
        distance = d;
        nearest = &found;
      }
    }
    ASSERT_NE(nearest, nullptr) << "no word \"" << word.toStdString() << "\" on the page";
    EXPECT_NEAR(nearest->xMin * kMmPerPoint, expected.x, kTolerance);
    EXPECT_NEAR(nearest->yMin * kMmPerPoint, expected.y, kTolerance);
  }
}

// The em height of a word in the printer's face: its box spans the face's
// ascent and descent.
double EmHeightMm(const PdfWord& word) {
  const QFontMetricsF metrics(EnvelopeFont(1000));
  return (word.yMax - word.yMin) * kMmPerPoint * 1000 / (metrics.ascent() + metrics.descent());
}

const PdfWord* FindWord(const PdfPage& page, const std::string& text) {
  for (const PdfWord& word : page.words) {
    if (Comparable(word.text) == FirstWord(text)) return &word;
  }
  return nullptr;
}

// Passes everything to the real service, but fails a chosen text.
class FailingPrinter : public TPrinter {
 public:
  int failAtText = -1;  // 0-based TextOut call that fails; -1 none

  void GetPrinter(std::string& d, std::string& dr, std::string& p, DeviceModeHandle& h) override {
    real_.GetPrinter(d, dr, p, h);
  }
  DeviceMode* GlobalLock(DeviceModeHandle h) override { return real_.GlobalLock(h); }
  void GlobalUnlock(DeviceModeHandle h) override { real_.GlobalUnlock(h); }
  void SetPrinter(const std::string& d, const std::string& dr, const std::string& p, DeviceModeHandle h) override {
    real_.SetPrinter(d, dr, p, h);
  }
  void BeginDoc() override {
    real_.BeginDoc();
    texts_ = 0;
  }
  void NewPage() override { real_.NewPage(); }
  void EndDoc() override { real_.EndDoc(); }
  void Abort() noexcept override { real_.Abort(); }
  bool Printing() const override { return real_.Printing(); }
  int GetDeviceCaps(int index) override { return real_.GetDeviceCaps(index); }
  PrinterFont& Font() override { return real_.Font(); }
  void TextOut(int x, int y, const Texts& text) override {
    if (texts_++ == failAtText) throw Exception("Printer went away");
    real_.TextOut(x, y, text);
  }

 private:
  QtPrinter real_;
  int texts_ = 0;
};

class PrintServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The printer draws its jobs into files there.
    std::filesystem::create_directory(temp);
    if (const char* old = std::getenv("TMPDIR")) savedTemp = old;
    setenv("TMPDIR", temp.c_str(), 1);
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    Install({});
  }
  void TearDown() override {
    SetPrinterFactory(nullptr);
    if (savedTemp) {
      setenv("TMPDIR", savedTemp->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  std::vector<std::string> JobFilesLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp))
      left.push_back(entry.path().filename().string());
    return left;
  }

  static void Install(const QtPrinterOptions& options) {
    SetPrinterFactory([options] { return std::make_unique<QtPrinter>(options); });
  }
  void Print(const EnvelopeFields& fields = StandardEnvelope()) {
    PrintCommand(fields, [this](const Texts& text) { prompts.push_back(FromTexts(text)); });
  }

  // Print raises a failure whose message starts with `message` and leaves
  // the printer idle.
  void ExpectPrintFails(const std::string& message) {
    try {
      Print();
      ADD_FAILURE() << "printed";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
    }
    EXPECT_FALSE(Printer()->Printing());
  }

  PrivateCups cups;
  const std::filesystem::path temp = cups.Folder() / "tmp";
  std::optional<std::string> savedTemp;
  std::vector<std::string> prompts;
};

TEST_F(PrintServiceTest, PrintsOneLandscapeJobWithEveryTextInPlace) {
  Print();
  EXPECT_TRUE(prompts.empty());
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].queue, kQueue);
  EXPECT_EQ(jobs[0].Attribute("media"), "Custom.120x220mm");
  EXPECT_EQ(jobs[0].Attribute("orientation-requested"), "landscape");
  EXPECT_EQ(jobs[0].Attribute("print-scaling"), "none");
  EXPECT_EQ(jobs[0].Attribute("landscape"), "(none)");
  EXPECT_EQ(jobs[0].Attribute("job-name"), "");

  const auto pages = ReadPdfText(cups.SpooledDocument(jobs[0].id));
  ASSERT_EQ(pages.size(), 1u);
  // The sheet's exact size, as drivers are then asked for it.
  const std::vector<double> box = test::PdfMediaBox(cups.SpooledDocument(jobs[0].id));
  EXPECT_NEAR((box[2] - box[0]) * kMmPerPoint, 220, 0.005);
  EXPECT_NEAR((box[3] - box[1]) * kMmPerPoint, 120, 0.005);
  const auto texts = ExpectedTexts(StandardEnvelope());
  ExpectTextsAt(pages[0], texts);

  const ExpectedText& notice = texts.at(texts.size() - 2);
  ASSERT_EQ(notice.height, 3.5);
  const PdfWord* noticeWord = FindWord(pages[0], notice.text);
  ASSERT_NE(noticeWord, nullptr);
  EXPECT_NEAR(EmHeightMm(*noticeWord), 3.5, 0.05);
  EXPECT_EQ(JobFilesLeft(), std::vector<std::string>{});
}

TEST_F(PrintServiceTest, WithoutItsDestinationNothingReachesTheScheduler) {
  const struct {
    const char* name;
    QtPrinterOptions options;
    bool removeDefault;
    const char* message;
  } cases[] = {
      {"unknown destination", {"no-such-queue", {}}, false, "The printer \"no-such-queue\" cannot be found"},
      {"no default", {}, true, "There is no default printer currently selected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removeDefault) cups.RemoveDefault();
    Install(c.options);
    ExpectPrintFails(c.message);
    EXPECT_TRUE(cups.Jobs().empty());
  }
}

TEST_F(PrintServiceTest, AFailedJobIsNotPrintedAndTheNextOneIs) {
  FailingPrinter* printer = nullptr;
  SetPrinterFactory([&printer] {
    auto made = std::make_unique<FailingPrinter>();
    printer = made.get();
    return made;
  });
  Printer();
  const struct {
    const char* name;
    std::function<void()> fail, mend;
    const char* message;
  } cases[] = {
      {"drawing fails", [&] { printer->failAtText = 3; }, [&] { printer->failAtText = -1; }, "Printer went away"},
      {"queue refuses the job", [&] { cups.SetAccepting(kQueue, false); }, [&] { cups.SetAccepting(kQueue, true); },
       "The printer did not accept the job"},
  };
  std::size_t printed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.fail();
    ExpectPrintFails(c.message);
    EXPECT_EQ(cups.Jobs().size(), printed);

    c.mend();
    Print();
    EXPECT_EQ(cups.WaitForCompletedJobs(++printed).size(), printed);
  }
  EXPECT_EQ(JobFilesLeft(), std::vector<std::string>{});
}

TEST_F(PrintServiceTest, JobStateIsChecked) {
  QtPrinter printer;
  const Texts text = "1";
  EXPECT_THROW(printer.TextOut(0, 0, text), Exception);
  EXPECT_THROW(printer.EndDoc(), Exception);
  printer.BeginDoc();
  for (const auto& call : std::initializer_list<std::function<void()>>{[&] { printer.BeginDoc(); },
                                                                       [&] { printer.SetPrinter("", "", "", 1); }}) {
    try {
      call();
      ADD_FAILURE() << "accepted while printing";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Printing in progress");
    }
  }
  EXPECT_TRUE(printer.Printing());
  printer.TextOut(0, 0, text);
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  try {
    printer.TextOut(0, 0, text);
    ADD_FAILURE() << "drew after the job";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Printer is not currently printing");
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

TEST_F(PrintServiceTest, PdfFileHoldsThePageAsOriented) {
  const auto file = cups.Folder() / "envelope.pdf";
  Install({{}, file});
  Print();
  EXPECT_TRUE(cups.Jobs().empty());
  const auto pages = ReadPdfText(file);
  ASSERT_EQ(pages.size(), 1u);
  // The exact size, where Qt writes whole points (624 x 340).
  const std::vector<double> box = test::PdfMediaBox(file);
  EXPECT_NEAR((box[2] - box[0]) * kMmPerPoint, 220, 0.005);
  EXPECT_NEAR((box[3] - box[1]) * kMmPerPoint, 120, 0.005);
  ExpectTextsAt(pages[0], ExpectedTexts(StandardEnvelope()));
}

TEST_F(PrintServiceTest, PdfFileIsReplacedOnlyByAFinishedJob) {
  const auto folder = cups.Folder() / "out";
  std::filesystem::create_directory(folder);
  const auto file = folder / "envelope.pdf";
  std::ofstream(file) << "old";
  const auto content = [&] {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
  };

  QtPrinter printer({{}, file});
  printer.BeginDoc();
  printer.TextOut(0, 0, "1");
  printer.Abort();
  EXPECT_EQ(content(), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  printer.BeginDoc();
  printer.TextOut(0, 0, "1");
  printer.EndDoc();
  EXPECT_EQ(content().rfind("%PDF", 0), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

// Qt says only that a page or a job failed; the message says where and why.
TEST_F(PrintServiceTest, WithRootToMountOneAFullFolderIsNamedWithTheSystemsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
  const auto out = cups.Folder() / "out";
  std::filesystem::create_directory(out);
  const auto pdf = out / "envelope.pdf";
  const struct {
    const char* name;
    QtPrinterOptions options;
    std::string full;  // the folder made small
    std::string message;
  } cases[] = {
      {"a job's document in TMPDIR", {}, temp, "Unable to write the print job in " + temp.string()},
      {"a PDF file", {{}, pdf}, out, "Unable to write to " + pdf.string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (::mount("tmpfs", c.full.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount tmpfs";
    QtPrinter printer(c.options);
    std::string message;
    try {
      printer.BeginDoc();
      for (int page = 0; page < 200; ++page) {
        printer.TextOut(100, 100, ToTexts("北京市海淀区中关村大街" + std::to_string(page) + "号"));
        printer.NewPage();
      }
      printer.EndDoc();
    } catch (const Exception& e) {
      message = e.what();
      printer.Abort();  // as a print job does
    }
    EXPECT_NE(message.find(c.message + ": No space left on device"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_empty(c.full));
    ::umount2(c.full.c_str(), MNT_DETACH);
  }
  EXPECT_TRUE(cups.Jobs().empty());
}

// A scheduler stopped before a request or during the wait for a job, or
// killed while a connection is open, is said to be so within the deadline.
TEST(SchedulerLink, SaysWhenTheSchedulerDoesNotAnswerOrHasGone) {
  const struct {
    const char* name;
    int signal;
    bool waitForJob;  // else a lookup
    std::string said;
  } cases[] = {
      {"stopped before a lookup", SIGSTOP, false, " did not answer within "},
      {"stopped while a held job is waited for", SIGSTOP, true, " did not answer within "},
      {"killed with a connection open", SIGKILL, false, " went away: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateCups cups;
    cups.AddQueue(kQueue);
    cups.SetDefault(kQueue);
    int job = 0;
    if (c.waitForJob) {
      cups.Pause(kQueue);
      SetPrinterFactory([] { return std::make_unique<QtPrinter>(QtPrinterOptions{}); });
      PrintCommand(StandardEnvelope(), [](const Texts&) {});
      SetPrinterFactory(nullptr);
      ASSERT_EQ(cups.Jobs().size(), 1u);
      job = cups.Jobs()[0].id;
    }
    const auto start = SchedulerLink::Clock::now();
    std::string message;
    {
      const SchedulerLink link(start + std::chrono::seconds(2));
      ::kill(cups.Pid(), c.signal);
      try {
        if (c.waitForJob) {
          WaitForJob(job, std::chrono::seconds(2));
        } else {
          link.Check();
        }
      } catch (const Exception& e) {
        message = e.what();
      }
    }
    if (c.signal == SIGSTOP) ::kill(cups.Pid(), SIGCONT);
    EXPECT_NE(message.find("The print scheduler at "), std::string::npos) << message;
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    EXPECT_LT(SchedulerLink::Clock::now() - start, std::chrono::seconds(20)) << message;
  }
}

// The characters of GB2312 in its order, as field texts (GB18030 holds
// GB2312's bytes as they are).
std::vector<Texts> Gb2312Characters() {
  TextConverter gb2312("UTF-8", "GB2312");
  std::vector<Texts> characters;
  for (int lead = 0xA1; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const Texts character{static_cast<char>(lead), static_cast<char>(trail)};
      if (gb2312.Converts(character)) characters.push_back(character);
    }
  }
  return characters;
}

// Every character reads back from a job's document and from a PDF file as
// drawn, whatever other code points share its glyph: every ideograph whose
// glyph the face shares with a radical, a radical typed as such, all of
// GB2312 and printable ASCII, spaces ideographic and not, ligatures and
// digits in Latin and Chinese texts. pdftotext drops the spaces between
// words; a space read back as a tab, U+3000 as U+2003, "fi" as U+FB01 or a
// digit as nothing would show.
TEST_F(PrintServiceTest, EveryCharacterReadsBackAsDrawn) {
  const InstalledFace& face = EnvelopeFace::Chosen().Installed();
  const std::u32string shared = test::IdeographsSharingARadicalsGlyph(face.file, face.index);
  // The preferred face where fonts-noto-cjk is installed, as setup installs it.
  EXPECT_EQ(face.family, "Noto Serif CJK SC");
  EXPECT_EQ(face.index, 2);  // of the collection's five regional faces
  ASSERT_GE(shared.size(), 250u);
  std::vector<Texts> lines;
  for (std::size_t i = 0; i < shared.size(); i += 30) {
    const std::u32string line = shared.substr(i, 30);
    lines.push_back(ToTexts(QString::fromUcs4(line.data(), static_cast<qsizetype>(line.size())).toStdString()));
  }
  const std::vector<Texts> gb2312 = Gb2312Characters();
  ASSERT_EQ(gb2312.size(), 7445u);
  for (std::size_t i = 0; i < gb2312.size(); i += 30) {
    Texts line;
    for (std::size_t j = i; j < std::min(gb2312.size(), i + 30); ++j) line += gb2312[j];
    lines.push_back(line);
  }
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  for (const std::string& line :
       {ascii.substr(0, 48), ascii.substr(48), std::string("广州市大门文长民"), std::string("⼤⻔⽂⻓⺠⼴"),
        std::string("张三　　收"), std::string("Room 12B, 88 Jiefang Rd　北京路3号"),
        std::string("office fi ffl fl 2024年10月"), std::string("A1-B2栋3单元501室")}) {
    lines.push_back(ToTexts(line));
  }

  std::vector<EnvelopePage> pages;
  std::string drawn;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % 25 == 0) pages.push_back({2970, 2100, {FontHeight{5}}, {}});
    pages.back().steps.push_back(TextItem{10, 10 + 7.0f * static_cast<float>(i % 25), lines[i], "Addr1"});
    for (const QChar c : QString::fromStdString(FromTexts(lines[i]))) {
      if (c != u' ' && c != u'\u3000') drawn += QString(c).toStdString();
    }
  }

  // Counted, as quillora-print counts them: uncounted pages are drawn as one.
  const auto counted = [](std::size_t) {};
  PrintEnvelopes(pages, counted);
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto file = cups.Folder() / "envelope.pdf";
  Install({{}, file});
  PrintEnvelopes(pages, counted);
  for (const auto& document : {cups.SpooledDocument(jobs[0].id), file}) {
    SCOPED_TRACE(document);
    const auto read = ReadPdfText(document);
    ASSERT_EQ(read.size(), pages.size());
    std::string text;
    for (const PdfPage& page : read) {
      for (const PdfWord& word : page.words) text += word.text;
    }
    EXPECT_EQ(text, drawn);
  }
}

// The printer's job, a PDF file and a preview of one envelope put every text
// in the same place, to the pixel of the preview's resolution.
TEST_F(PrintServiceTest, PrinterPdfAndPreviewDrawTheSamePage) {
  constexpr int kDpi = 300;
  const EnvelopeFields fields = StandardEnvelope();
  Print(fields);
  const auto jobs = cups.WaitForCompletedJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  const auto file = cups.Folder() / "envelope.pdf";
  Install({{}, file});
  Print(fields);

  const auto layout = LayOutEnvelope(fields, kWebAddress);
  const QImage preview = RenderPreview(std::get<EnvelopePage>(layout), kDpi, false);
  const struct {
    const char* name;
    QImage image;
  } printed[] = {{"job", Rasterise(cups.SpooledDocument(jobs[0].id), kDpi)}, {"PDF file", Rasterise(file, kDpi)}};

  const auto pages = ReadPdfText(file);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_GE(pages[0].words.size(), 10u);
  const double pixelsPerPoint = kDpi / 72.0;
  for (const auto& [name, image] : printed) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), preview.width(), 1);
    EXPECT_NEAR(image.height(), preview.height(), 1);
    for (const PdfWord& word : pages[0].words) {
      SCOPED_TRACE(word.text);
      // The word's box with a little room for ink beyond its advance.
      const int room = 4;
      const QRect region(QPoint(static_cast<int>(word.xMin * pixelsPerPoint) - room,
                                static_cast<int>(word.yMin * pixelsPerPoint) - room),
                         QPoint(static_cast<int>(word.xMax * pixelsPerPoint) + room,
                                static_cast<int>(word.yMax * pixelsPerPoint) + room));
      const QRect expected = InkIn(preview, region);
      const QRect found = InkIn(image, region);
      ASSERT_FALSE(expected.isEmpty());
      EXPECT_NEAR(found.left(), expected.left(), 1);
      EXPECT_NEAR(found.top(), expected.top(), 1);
      EXPECT_NEAR(found.right(), expected.right(), 1);
      EXPECT_NEAR(found.bottom(), expected.bottom(), 1);
    }
  }
}

}  // namespace
}  // namespace quillora
