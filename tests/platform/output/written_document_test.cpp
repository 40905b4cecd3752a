#include "platform/output/written_document.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <string>

#include "core/base/exception.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// A document as Qt writes it: what the check must take.
std::string QtDocument(const std::string& path) {
  {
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
  const std::string tail = written.substr(written.size() - 64);
  const std::string head = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n";
  const std::string small = head + "xref\n0 1\ntrailer\n<<>>\nstartxref\n" + std::to_string(head.size()) + "\n%%EOF";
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
    const std::string path = folder.Path("document.pdf");
    WriteFile(path, c.content);
    EXPECT_EQ(Checked(path), c.complete ? "" : incomplete);
  }
  EXPECT_EQ(Checked(folder.Path("missing.pdf")), incomplete);
}

}  // namespace
}  // namespace quillora
