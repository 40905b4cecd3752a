/*
 * Keeps one printer's calibration in the settings file, in a section named from the printer that
 * holds two shifts in millimetres, a Turn of 0 or 180 and optional media keywords. ReadCalibration
 * and WriteCalibration both build the header through CalibrationSection, so a name maps to the
 * same section either way. Both also test shifts with WithinReach, so any shift written is one
 * that reads back. CalibrationFrom binds a path so that each lookup rereads the file when a job
 * runs, and AddStoredMedia merges the stored keywords into a job's options without overriding ones
 * already there.
 */
#include "core/printing/printer_calibration.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/exception.h"
#include "core/base/message.h"
#include "core/settings/profile_file.h"
#include "core/text/excerpt.h"
#include "core/text/number_conversion.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

constexpr std::string_view kShiftRight = "ShiftRight";
constexpr std::string_view kShiftDown = "ShiftDown";
constexpr std::string_view kTurn = "Turn";
constexpr std::string_view kMediaSource = "MediaSource";
constexpr std::string_view kMediaType = "MediaType";

// No shift longer than any sheet.
bool WithinReach(double shift) { return std::isfinite(shift) && std::fabs(shift) <= kMaxShiftMillimetres; }

// Reads one shift key; a missing key reads as the text "0". Throws CalibrationUnreadable, naming
// the file, section and key (each cut by Excerpt), when ParseFileDecimal rejects the text or the
// value lies beyond kMaxShiftMillimetres in either direction. For example "-12.5" gives -12.5,
// while "4000" throws.
double ReadMillimetres(const ProfileFile& ini, const std::string& file, const std::string& section,
                       std::string_view key) {
  const std::string text = ini.ReadString(section, key, "0");
  const std::optional<double> value = ParseFileDecimal(text);
  if (!value) {
    throw CalibrationUnreadable(Message("The calibration in %1 [%2] %3 is not a number of millimetres: %4",
                                        {Excerpt(file, kNameChars), Excerpt(section, kNameChars), key, Excerpt(text)}));
  }
  // NaN and infinities are refused here as well, since WithinReach tests std::isfinite before the
  // range.
  if (!WithinReach(*value)) {
    throw CalibrationUnreadable(Message("The calibration in %1 [%2] %3 moves everything off the sheet: %4",
                                        {Excerpt(file, kNameChars), Excerpt(section, kNameChars), key, Excerpt(text)}));
  }
  return *value;
}

}  // namespace

// Applies the same checks as ReadMillimetres but reports failure as nullopt, so a caller can
// reject the text without handling an exception.
std::optional<double> ShiftMillimetres(std::string_view text) {
  const std::optional<double> value = ParseFileDecimal(text);
  if (!value || !WithinReach(*value)) return std::nullopt;
  return value;
}

// Empty text and text over 127 bytes fail before any byte is examined. Each byte is then tested
// against ASCII ranges, so a blank, a comma, an '=' or any byte of a multibyte UTF-8 character
// makes it fail.
bool PlainKeyword(std::string_view text) {
  return !text.empty() && text.size() <= 127 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

std::string CalibrationSection(std::string_view printer) {
  // What a header cannot hold as it stands (its closing bracket, a line end,
  // blanks at its edges) is written %XX, and so is "%"; other names stay as
  // they are, as files already hold them.
  std::string section = "Printer ";
  for (std::size_t i = 0; i < printer.size(); ++i) {
    const auto c = static_cast<unsigned char>(printer[i]);
    // Only a space or tab at the first or last position counts as an edge: " a b" gives "Printer
    // %20a b", and a one-character name " " is both first and last.
    const bool edge = (i == 0 || i + 1 == printer.size()) && (c == ' ' || c == '\t');
    // Control bytes are escaped wherever they stand, tab included, so the edge test changes the
    // outcome only for a space.
    if (c == ']' || c == '%' || c < 0x20 || c == 0x7F || edge) {
      constexpr char kHex[] = "0123456789ABCDEF";
      // Writes two upper-case hex digits of the byte: ']' (0x5D) becomes "%5D" and '%' becomes
      // "%25". Because '%' is itself escaped, a name that already held "%5D" cannot collide with
      // one holding ']'.
      section += {'%', kHex[c >> 4], kHex[c & 0xF]};
    } else {
      // Bytes from 0x80 up pass through unchanged, so UTF-8 names keep their characters.
      section += static_cast<char>(c);
    }
  }
  return section;
}

// With no regular file this returns all defaults (no shift, no turn, no media). A missing section
// gives the same values, because every key falls back to its default text.
PrinterCalibration ReadCalibration(const std::string& settingsFile, const std::string& printer) {
  if (!FileExists(settingsFile)) return {};
  const ProfileFile ini(settingsFile);
  const std::string section = CalibrationSection(printer);
  PrinterCalibration calibration;
  calibration.shiftRight = ReadMillimetres(ini, settingsFile, section, kShiftRight);
  calibration.shiftDown = ReadMillimetres(ini, settingsFile, section, kShiftDown);
  const std::string turn = ini.ReadString(section, kTurn, "0");
  // Turn is compared as exact text after the surrounding blanks are trimmed, so "+180" or "180.0"
  // are refused.
  if (turn != "0" && turn != "180") {
    throw CalibrationUnreadable(
        Message("The calibration in %1 [%2] %3 is neither 0 nor 180: %4",
                {Excerpt(settingsFile, kNameChars), Excerpt(section, kNameChars), kTurn, Excerpt(turn)}));
  }
  calibration.turn = turn == "180";
  calibration.mediaSource = ini.ReadString(section, kMediaSource, "");
  calibration.mediaType = ini.ReadString(section, kMediaType, "");
  return calibration;
}

// Both shifts are checked before the file is opened, so a refused value leaves the file untouched.
void WriteCalibration(const std::string& settingsFile, const std::string& printer,
                      const PrinterCalibration& calibration) {
  for (const double shift : {calibration.shiftRight, calibration.shiftDown}) {
    if (!WithinReach(shift)) {
      throw CalibrationUnreadable(
          Message("A shift of %1 mm moves everything off the sheet", {FormatMillimetres(shift)}));
    }
  }
  ProfileFile ini(settingsFile, ProfileFile::Purpose::kUpdate);
  const std::string section = CalibrationSection(printer);
  // FormatNumber is given "." so the stored text uses the full-stop decimal that the read side
  // parses.
  ini.WriteString(section, kShiftRight, FormatNumber(calibration.shiftRight, "."));
  ini.WriteString(section, kShiftDown, FormatNumber(calibration.shiftDown, "."));
  // The only two texts ReadCalibration accepts are 0 and 180.
  ini.WriteInteger(section, kTurn, calibration.turn ? 180 : 0);
  // Only a printer given a feed or a type has the keys; clearing one keeps
  // it, empty.
  for (const auto& [key, value] :
       {std::pair{kMediaSource, &calibration.mediaSource}, std::pair{kMediaType, &calibration.mediaType}}) {
    if (!value->empty() || !ini.ReadString(section, key, "").empty()) ini.WriteString(section, key, *value);
  }
  // No write above reaches the disk until Save; if Save throws, none of them do.
  ini.Save();
}

CalibrationLookup CalibrationFrom(std::string settingsFile) {
  // The path is moved into the lambda and every call rereads the file, so a calibration saved
  // after the lookup was made applies to the next job.
  return [file = std::move(settingsFile)](const std::string& printer) { return ReadCalibration(file, printer); };
}

// Option names are matched exactly, case included, and an empty stored value adds nothing. For
// example, options holding ("media-type","plain") with stored "tray-2" and "envelope" gain only
// ("media-source","tray-2").
void AddStoredMedia(const PrinterCalibration& stored, std::vector<std::pair<std::string, std::string>>& jobOptions) {
  const auto add = [&jobOptions](const std::string& name, const std::string& value) {
    const bool given =
        std::any_of(jobOptions.begin(), jobOptions.end(), [&](const auto& option) { return option.first == name; });
    if (!value.empty() && !given) jobOptions.emplace_back(name, value);
  };
  add("media-source", stored.mediaSource);
  add("media-type", stored.mediaType);
}

}  // namespace quillora
