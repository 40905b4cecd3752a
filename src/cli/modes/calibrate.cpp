#include <QCoreApplication>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/build_info.h"
#include "core/envelope/envelope_layout.h"
#include "core/printing/printer_in_use.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"

namespace quillora {

std::optional<Refused> StoreCalibration(const ModeContext& context, const EnvelopeFields& fields) {
  const PrinterCalibration& calibration = *context.options.calibrate;
  const std::string printer = PrinterName(context.services.printer(context.options.output));
  if (auto refusal = CalibrateCommand(context.options.settingsFile, printer, fields, calibration)) {
    return Refused{refusal->message};
  }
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
