/*
 * Writes the PNG previews of --png and names their files. WritePreviews draws each page from next
 * under a name from PreviewFileName, then collects the results in a ReplacementSeries and commits
 * them together after the last page.
 */
#include <QCoreApplication>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/files/atomic_file.h"

namespace quillora {

void WritePreviews(const ModeContext& context, const PageSource& next, std::size_t count) {
  const Options& options = context.options;
  // An image that fails leaves the older series whole, not mixed with this one.
  ReplacementSeries series;
  // Runs until next yields nothing; count only shapes the file names and the message and does not
  // stop the loop.
  for (std::size_t i = 1; const auto page = next(); ++i) {
    const std::string file = PreviewFileName(options.pngFile, i, count);
    series.Add(file, context.services.preview(*page, file, options.dpi, options.outline, options.postalCheck));
  }
  series.Commit();
  const QString previews = QString::number(count);
  context.io.out << (count == 1 ? Utf8(QCoreApplication::translate("quillora-print", "%1 preview").arg(previews))
                                : Utf8(QCoreApplication::translate("quillora-print", "%1 previews").arg(previews)))
                 << "\n";
}

std::string PreviewFileName(const std::string& file, std::size_t index, std::size_t count) {
  if (count == 1) return file;
  const std::size_t slash = file.rfind('/');
  std::size_t dot = file.rfind('.');
  // A dot inside a folder name, a leading dot of the file name, or no dot at all means there is no
  // extension, and the number goes at the end.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1 || dot == 0) {
    dot = file.size();
  }
  std::string number = std::to_string(index);
  // Zero-padded to the width of count: index 3 of 150 gives "003", so "out/a.b/env" becomes
  // "out/a.b/env-003".
  number.insert(0, std::to_string(count).size() - number.size(), '0');
  return file.substr(0, dot) + "-" + number + file.substr(dot);
}

}  // namespace quillora
