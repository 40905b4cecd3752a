#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/exception.h"

namespace quillora {

// Longer than any sheet (32767 tenths of a millimetre): a shift beyond it
// moves every text off.
inline constexpr double kMaxShiftMillimetres = 3300;

// A calibration in the settings file that cannot be read, or would move
// everything off the sheet: refused input, as bad geometry is, not a failure
// of a service.
class CalibrationUnreadable : public Exception {
 public:
  using Exception::Exception;
};

// How one printer's feed is made good: every item moves right and down by
// the shift, in millimetres on the envelope, and the page may be turned
// upside down for a feed that takes envelopes the other way round. The feed
// and the media type, when set, are the user's choice for the printer's
// envelopes (CUPS keywords), taken instead of the printing service's own.
struct PrinterCalibration {
  double shiftRight = 0;
  double shiftDown = 0;
  bool turn = false;
  std::string mediaSource{};
  std::string mediaType{};
  bool operator==(const PrinterCalibration&) const = default;
};

// A shift as the user gives it: a plain decimal with a full stop, finite
// and within kMaxShiftMillimetres; nothing otherwise.
std::optional<double> ShiftMillimetres(std::string_view text);

// A feed or media type as a job option's value takes it: 1 to 127 letters,
// digits, '-', '_' and '.', nothing the scheduler could read as more.
bool PlainKeyword(std::string_view text);

// The settings file's section for a printer, beside the window's own:
// "Printer office"; for any name CUPS takes, "lab[2]" as "Printer lab[2%5D".
std::string CalibrationSection(std::string_view printer);

// The printer's calibration from the settings file; none when the file or
// its section is missing. Raises CalibrationUnreadable naming the file, the
// section and the key of a shift that is not a plain finite decimal within
// kMaxShiftMillimetres, or of a Turn that is not exactly 0 or 180.
PrinterCalibration ReadCalibration(const std::string& settingsFile, const std::string& printer);

// Writes the printer's section, keeping everything else in the file.
// Raises CalibrationUnreadable for a shift ReadCalibration would refuse,
// Exception("Unable to write to " + path).
void WriteCalibration(const std::string& settingsFile, const std::string& printer,
                      const PrinterCalibration& calibration);

// Gives the calibration of the printer a job goes to, by its name.
using CalibrationLookup = std::function<PrinterCalibration(const std::string& printer)>;

// Looks printers up in the settings file at the time of each job, so that
// both front ends print alike.
CalibrationLookup CalibrationFrom(std::string settingsFile);

// Adds the feed and type stored for a printer to a job's options, unless
// the options already name them (the user's own choice wins).
void AddStoredMedia(const PrinterCalibration& stored, std::vector<std::pair<std::string, std::string>>& jobOptions);

}  // namespace quillora
