/*
 * Tests CheckWrittenDocument and WriteExactPageSize on PDFs written by QPdfWriter and on hand-made
 * ones. The check passes a document only when it ends in its end marker, with a startxref offset
 * that lands on an xref table. Truncated files, stray or missing offsets and missing files all
 * fail with one fixed message. WriteExactPageSize rewrites each page's MediaBox without changing
 * the file's length, so the xref offsets still hold. On a page layout it does not recognise, it
 * throws and leaves the file as it was.
 */
#include "platform/output/written_document.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/exception.h"
#include "support/pdf_text.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// A document as Qt writes it: what the check must take.
std::string QtDocument(const std::string& path) {
  {
    // The inner scope destroys the painter and then the writer before ReadFile runs, so the whole
    // file is on disk when it is read.
    QPdfWriter writer(QString::fromStdString(path));
    QPainter painter(&writer);
    painter.drawRect(100, 100, 2000, 1000);
  }
  return ReadFile(path);
}

// The failure the check raises for the file, empty when it passes.
std::string Checked(const std::string& path) {
  try {
    CheckWrittenDocument(path, "shown.pdf");
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

TEST(CheckWrittenDocument, TakesOnlyADocumentThatEndsWhereItsTablePointsTo) {
  TempFolder folder;
  const std::string written = QtDocument(folder.Path("qt.pdf"));
  ASSERT_GT(written.size(), 300u);
  // The real file's last 64 bytes hold its end marker and offset; grafting them after half the
  // file gives an ending that looks right but points into data that is gone.
  const std::string tail = written.substr(written.size() - 64);
  const std::string head = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
  // head is 29 bytes long, so startxref 29 lands exactly on "xref"; the bad cases point at offset
  // 9, which is "1 0 obj", or at -1, or give no number at all.
  const std::string small = head + "xref\n0 1\ntrailer\n<<>>\nstartxref\n" + std::to_string(head.size()) + "\n%%EOF";
  // The same message is expected for every incomplete case and for the missing file.
  const std::string incomplete = "Unable to write to shown.pdf: the document is incomplete (is the disk full?)";
  const struct {
    const char* what;
    std::string content;
    bool complete;
  } cases[] = {
      {"as Qt wrote it", written, true},
      {"without the last line break", written.substr(0, written.size() - 1), true},
      {"a small one", small, true},
      {"with CR LF", small + "\r\n", true},
      {"empty", "", false},
      {"cut in the end marker", written.substr(0, written.size() - 3), false},
      {"cut in the middle", written.substr(0, written.size() / 2), false},
      {"its end after a cut", written.substr(0, written.size() / 2) + tail, false},
      {"pointing at no table", head + "trailer\nstartxref\n9\n%%EOF\n", false},
      {"pointing at nothing", head + "trailer\nstartxref\n-1\n%%EOF\n", false},
      {"without an offset", head + "xref\ntrailer\nstartxref\n%%EOF\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same path, so each check sees only that case's content.
    const std::string path = folder.Path("document.pdf");
    WriteFile(path, c.content);
    EXPECT_EQ(Checked(path), c.complete ? "" : incomplete);
  }
  EXPECT_EQ(Checked(folder.Path("missing.pdf")), incomplete);
}

// Qt's whole points give way to the exact size, in the same bytes: the
// document stays whole and its table keeps pointing at its objects.
TEST(WriteExactPageSize, WritesTheBoxesOfQtsPagesInTheSizeGiven) {
  TempFolder folder;
  const std::string path = folder.Path("sized.pdf");
  const struct {
    const char* name;
    QSizeF millimetres;
  } cases[] = {{"DL sheet", {220, 120}}, {"C5 sheet", {229, 172}}, {"A4", {210, 297}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      QPdfWriter writer(QString::fromStdString(path));
      writer.setPageSize(QPageSize(c.millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
      QPainter painter(&writer);
      painter.drawRect(100, 100, 2000, 1000);
      writer.newPage();
      painter.drawRect(100, 100, 2000, 1000);
    }
    // The length is taken before the rewrite; an equal length afterwards shows the boxes were
    // edited in place.
    const std::size_t size = ReadFile(path).size();
    WriteExactPageSize(path, c.millimetres.width(), c.millimetres.height());
    EXPECT_EQ(ReadFile(path).size(), size);
    EXPECT_EQ(Checked(path), "");
    const std::vector<double> box = test::PdfMediaBox(path);
    // MediaBox is in points, so ×25.4/72 gives millimetres: 220 mm is 623.62 pt, while Qt's whole
    // 624 pt would be 220.13 mm, outside 0.005.
    EXPECT_NEAR((box[2] - box[0]) * 25.4 / 72, c.millimetres.width(), 0.005);
    EXPECT_NEAR((box[3] - box[1]) * 25.4 / 72, c.millimetres.height(), 0.005);
    // The top edge stays where Qt starts drawing.
    EXPECT_EQ(box[3], std::round(c.millimetres.height() * 72 / 25.4));
    const std::string text = ReadFile(path);
    // With the lower-left corner off zero, no box on any page still starts with the form Qt wrote.
    EXPECT_EQ(text.find("/MediaBox [0 0 "), std::string::npos);
  }
}

// A page written otherwise than Qt writes its pages now (another Qt) is
// refused loudly, not left in whole points: a box that does not hold four
// numbers, a page dictionary laid out differently, no page at all.
TEST(WriteExactPageSize, RefusesPagesOfAFormItDoesNotKnow) {
  TempFolder folder;
  const std::string path = folder.Path("sized.pdf");
  {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QSizeF(220, 120), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    painter.drawRect(100, 100, 2000, 1000);
  }
  std::string text = ReadFile(path);
  // The box's last number is swapped for the same count of spaces, so the box holds three numbers
  // and the file keeps its length.
  const std::size_t box = text.find("/MediaBox [0 0 ");
  ASSERT_NE(box, std::string::npos);
  const std::size_t last = text.rfind(' ', text.find(']', box));
  std::string fewNumbers = text;
  fewNumbers.replace(last + 1, text.find(']', box) - last - 1, text.find(']', box) - last - 1, ' ');
  std::string otherDictionary = text;
  // Both strings are 12 bytes, so only the dictionary's layout changes, not any offset.
  for (std::size_t at; (at = otherDictionary.find("/Type /Page\n")) != std::string::npos;) {
    otherDictionary.replace(at, 12, "/Type/Page \n");
  }
  const std::string head = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
  // A valid table with a single object and no page at all.
  const std::string noPage = head + "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \ntrailer\n<<>>\nstartxref\n" +
                             std::to_string(head.size()) + "\n%%EOF\n";
  for (const std::string& content : {fewNumbers, otherDictionary, noPage}) {
    WriteFile(path, content);
    EXPECT_THROW(WriteExactPageSize(path, 220, 120), Exception);
  }
  // After a refusal the file is unchanged.
  EXPECT_EQ(ReadFile(path), noPage);
  EXPECT_THROW(WriteExactPageSize(folder.Path("missing.pdf"), 220, 120), Exception);
}

}  // namespace
}  // namespace quillora
