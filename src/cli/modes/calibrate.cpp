/*
 * Stores a printer calibration from --calibrate and reports it on one line. StoreCalibration finds
 * the printer from the output options and checks any requested feed and media type against what
 * that printer lists. Only then does it hand the calibration to CalibrateCommand. Only when that
 * accepts does it print the shift, the turn and any feed or type. Listed and Offers serve only the
 * media check.
 */
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>

#include "cli/messages/qt_text.h"
#include "cli/modes/modes.h"
#include "core/base/build_info.h"
#include "core/envelope/envelope_layout.h"
#include "core/printing/printer_in_use.h"
#include "core/text/excerpt.h"
#include "core/text/number_format.h"
#include "platform/media/sheet_media.h"

namespace quillora {
namespace {

QString Listed(const std::vector<MediaValue>& values) {
  QStringList names;
  for (const MediaValue& value : values) {
    // A value with a shown name reads as "keyword (shown)", one without as its bare keyword, so
    // the user sees the keyword to type first.
    names << (value.shown.empty() ? Q(value.keyword) : QString("%1 (%2)").arg(Q(value.keyword), Q(value.shown)));
  }
  return names.join(", ");
}

bool Offers(const std::vector<MediaValue>& values, const std::string& keyword) {
  // Compares keywords exactly; the shown name plays no part, so only the keyword is accepted.
  return std::any_of(values.begin(), values.end(), [&](const MediaValue& value) { return value.keyword == keyword; });
}

// A feed or a type the printer does not offer would be ignored by every
// job; a queue that lists none (a raw one) is given what the user says.
std::optional<Refused> RefuseUnknownMedia(const std::string& printer, const PrinterCalibration& calibration) {
  // With neither a feed nor a type asked for there is nothing to check, and the printer's media
  // are not listed at all.
  if (calibration.mediaSource.empty() && calibration.mediaType.empty()) return std::nullopt;
  const PrinterMediaValues offered = ListMediaValues(printer);
  const QString name = Q(Excerpt(printer, kNameChars));
  // An empty offered list skips the check, which lets a raw queue take any value. The feed is
  // checked before the type, so only the first mismatch is reported.
  if (!calibration.mediaSource.empty() && !offered.sources.empty() &&
      !Offers(offered.sources, calibration.mediaSource)) {
    return Refused{
        Utf8(QCoreApplication::translate("quillora-print", "The printer \"%1\" has no feed \"%2\"; its feeds are %3")
                 .arg(name, Q(Excerpt(calibration.mediaSource, kNameChars)), Listed(offered.sources)))};
  }
  if (!calibration.mediaType.empty() && !offered.types.empty() && !Offers(offered.types, calibration.mediaType)) {
    return Refused{Utf8(
        QCoreApplication::translate("quillora-print", "The printer \"%1\" has no media type \"%2\"; its types are %3")
            .arg(name, Q(Excerpt(calibration.mediaType, kNameChars)), Listed(offered.types)))};
  }
  return std::nullopt;
}

}  // namespace

std::optional<Refused> StoreCalibration(const ModeContext& context, const EnvelopeFields& fields) {
  const PrinterCalibration& calibration = *context.options.calibrate;
  const std::string printer = PrinterName(context.services.printer(context.options.output));
  // The media check comes before CalibrateCommand, so a refused feed or type leaves nothing
  // stored.
  if (auto refusal = RefuseUnknownMedia(printer, calibration)) return refusal;
  if (auto refusal = CalibrateCommand(context.options.settingsFile, printer, fields, calibration)) {
    // Only the message of CalibrateCommand's refusal is carried into the Refused.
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
  // The feed and type clauses extend the same line, which ends only here.
  context.io.out << "\n";
  return std::nullopt;
}

}  // namespace quillora
