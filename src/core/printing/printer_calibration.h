#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillora {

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

// The settings file's section for a printer, beside the window's own:
// "Printer office".
std::string CalibrationSection(std::string_view printer);

// The printer's calibration from the settings file; none when the file or
// its section is missing. Raises Exception naming the file, the section and
// the key of a value that is not a number.
PrinterCalibration ReadCalibration(const std::string& settingsFile, const std::string& printer);

// Writes the printer's section, keeping everything else in the file.
// Raises Exception("Unable to write to " + path).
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
