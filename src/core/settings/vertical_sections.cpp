/*
 * Keeps positions for envelopes written top to bottom in one settings section per envelope size.
 * It checks them against the envelope standing upright and reads or writes them through
 * ProfileFile. FirstOff is the single check, used by the message, the key lookup, each read and
 * each write. A write checks the values as they will read back, before it takes the lock.
 */
#include "core/settings/vertical_sections.h"

#include <algorithm>
#include <cmath>

#include "core/base/message.h"
#include "core/envelope/vertical_layout.h"
#include "core/settings/profile_file.h"
#include "core/text/excerpt.h"
#include "core/text/number_conversion.h"
#include "core/text/number_format.h"

namespace quillora {
namespace {

// Each Length follows its block's Up in the table.
double UpOf(const VerticalPositions& positions, const VerticalPositionKey& length) {
  // Pointer arithmetic on the table: length must be an element of kVerticalPositionKeys other than
  // the first, with its Up just before it.
  return positions.*(&length)[-1].member;
}

const VerticalPositionKey* FirstOff(const VerticalPositions& positions, double length, double width) {
  // Sorted so either argument order gives the standing envelope: 220, 110 gives across 110 and
  // down 220.
  const double across = std::min(length, width), down = std::max(length, width);
  for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
    const double value = positions.*entry.member;
    // A length must be positive and may reach the bottom exactly. On a 220 height, Up 200 with
    // Length 20 is on, while Length 30 is off. A NaN fails each test and so counts as off.
    const bool on = entry.axis == VerticalAxis::kAcross ? value >= 0 && value < across
                    : entry.axis == VerticalAxis::kDown ? value >= 0 && value < down
                                                        : value > 0 && UpOf(positions, entry) + value <= down;
    if (!on) return &entry;
  }
  return nullptr;
}

std::string Size(double length, double width) {
  return FormatNumber(std::min(length, width), ".") + " x " + FormatNumber(std::max(length, width), ".");
}

}  // namespace

std::string VerticalSection(double length, double width) {
  // Length and width keep their given order, so 220x110 and 110x220 are different sections.
  return "Vertical " + FormatNumber(length, ".") + "x" + FormatNumber(width, ".");
}

const VerticalPositionKey* FirstPositionOffEnvelope(const VerticalPositions& positions, double length, double width) {
  return FirstOff(positions, length, width);
}

std::string VerticalPositionsOffEnvelope(const VerticalPositions& positions, double length, double width) {
  const VerticalPositionKey* off = FirstOff(positions, length, width);
  if (!off) return {};
  return Message("%1 at %2 mm lies off the %3 mm envelope written top to bottom",
                 {off->key, FormatMillimetres(positions.*off->member), Size(length, width)});
}

std::optional<VerticalPositions> ReadVerticalPositions(const std::string& settingsFile, double length, double width,
                                                       const VerticalPositions& automatic) {
  if (!FileExists(settingsFile)) return std::nullopt;
  const ProfileFile ini(settingsFile);
  const std::string section = VerticalSection(length, width);
  // Starts from automatic, so a key the section lacks keeps its automatic value.
  VerticalPositions positions = automatic;
  bool found = false;
  for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
    const std::optional<Texts> text = ini.Find(section, entry.key);
    if (!text) continue;
    found = true;
    const std::optional<double> value = ParseFileDecimal(*text);
    if (!value) {
      throw VerticalPositionsUnreadable(
          Message("The vertical position in %1 [%2] %3 is not a number of millimetres: %4",
                  {Excerpt(settingsFile, kNameChars), section, entry.key, Excerpt(*text)}));
    }
    positions.*entry.member = *value;
  }
  if (!found) return std::nullopt;
  // Checked only once every key is in, because a Length is judged together with its Up; automatic
  // values are checked too.
  if (const VerticalPositionKey* off = FirstOff(positions, length, width)) {
    // An off value that came from automatic has no text in the file, so its formatted number is
    // shown instead.
    const std::string text = ini.ReadString(section, off->key, FormatNumber(positions.*off->member, "."));
    throw VerticalPositionsUnreadable(
        Message("The vertical position in %1 [%2] %3 lies off the %4 mm envelope: %5",
                {Excerpt(settingsFile, kNameChars), section, off->key, Size(length, width), Excerpt(text)}));
  }
  return positions;
}

void WriteVerticalPositions(const std::string& settingsFile, double length, double width,
                            const VerticalPositions& positions) {
  // Checked as they will be read: a value a hair inside the edge may be
  // written as the edge itself.
  VerticalPositions written;
  for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
    const double value = positions.*entry.member;
    // A value whose text does not parse back is checked as it stands.
    written.*entry.member = ParseFileDecimal(FormatNumber(value, ".")).value_or(value);
  }
  // Checked before the lock is taken, so refused positions never open the file.
  if (const std::string off = VerticalPositionsOffEnvelope(written, length, width); !off.empty()) {
    throw VerticalPositionsUnreadable(off);
  }
  ProfileFile ini(settingsFile, ProfileFile::Purpose::kUpdate);
  const std::string section = VerticalSection(length, width);
  for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
    ini.WriteString(section, entry.key, FormatNumber(written.*entry.member, "."));
  }
  ini.Save();
}

std::optional<KeptVerticalPositions> KeptVerticalPositionsFor(const std::string& settingsFile,
                                                              const EnvelopeFields& fields) {
  // The fields are parsed with the user's separator, while the file always uses ".".
  const auto length = ParseNumber(fields.EnvelopeLength, DecimalSeparator());
  const auto width = ParseNumber(fields.EnvelopeWidth, DecimalSeparator());
  const auto automatic = AutomaticVerticalPositions(fields);
  if (!length || !width || !automatic || !std::isfinite(*length) || !std::isfinite(*width)) return std::nullopt;
  KeptVerticalPositions kept{*length, *width, {}, {}};
  try {
    const auto positions = ReadVerticalPositions(settingsFile, *length, *width, *automatic);
    if (!positions) return std::nullopt;
    kept.positions = *positions;
  } catch (const VerticalPositionsUnreadable& refused) {
    kept.refusal = ToTexts(refused.what());
  }
  return kept;
}

}  // namespace quillora
