#pragma once

#include <string>

namespace quillora {

// Checks that the PDF document Qt wrote into the file at path is complete:
// Qt does not report a failed write (a full disk), and a truncated document
// must never take a file's place or reach a printer. Raises Exception naming
// shownPath.
void CheckWrittenDocument(const std::string& path, const std::string& shownPath);

// Writes the pages of the complete PDF document at path in the exact size
// given in millimetres (the page as shown), where Qt writes whole points.
// The drawing keeps its place from the page's top-left corner. Raises
// Exception when the document has no page, or one, whose box is not written
// as Qt has written it: the document must then not be used.
void WriteExactPageSize(const std::string& path, double widthMm, double heightMm);

}  // namespace quillora
