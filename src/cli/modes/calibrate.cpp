#include <QCoreApplication>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/printing/printer_in_use.h"
#include "core/base/build_info.h"
#include "core/envelope/envelope_layout.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {

std::optional<Refused> StoreCalibration(const ModeContext& context, const EnvelopeFields& fields) {
  const PrinterCalibration& calibration = *context.options.calibrate;
  // Never stored when it would be refused at the next print of the settings' envelope.
  const auto layout = LayOutEnvelope(fields, kWebAddress);
  if (const auto* page = std::get_if<EnvelopePage>(&layout)) {
    if (auto refusal = CheckCalibration(*page, calibration)) return Refused{refusal->message};
  }
  const std::string printer = PrinterName(context.services.printer(context.options.output));
  WriteCalibration(context.options.settingsFile, printer, calibration);
  context.io.out << Utf8(QCoreApplication::translate("quillora-print", "%1: shift right %2 mm, down %3 mm, turn %4")
                             .arg(Q(Excerpt(printer, kNameChars)), Q(FormatMillimetres(calibration.shiftRight)),
                                  Q(FormatMillimetres(calibration.shiftDown)),
                                  QString::number(calibration.turn ? 180 : 0)));
  if (!calibration.mediaSource.empty()) {
    context.io.out << Utf8(QCoreApplication::translate("quillora-print", ", feed %1").arg(Q(calibration.mediaSource)));
  }
  if (!calibration.mediaType.empty()) {
    context.io.out << Utf8(
        QCoreApplication::translate("quillora-print", ", media type %1").arg(Q(calibration.mediaType)));
  }
  context.io.out << "\n";
  return std::nullopt;
}

}  // namespace quillora
