#include "core/settings/vertical_sections.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/envelope/vertical_layout.h"
#include "support/envelopes.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const VerticalPositions kAutomatic = PositionsOf(AutomaticVerticalPlaces(220, 110, 5));

VerticalPositions With(double VerticalPositions::*member, double value) {
  VerticalPositions positions = kAutomatic;
  positions.*member = value;
  return positions;
}

TEST(VerticalSections, AreNamedByTheSizeAsTheFieldsGiveIt) {
  EXPECT_EQ(VerticalSection(220, 110), "Vertical 220x110");
  EXPECT_EQ(VerticalSection(229, 162.5), "Vertical 229x162.5");
}

// What the file holds for a DL envelope, and what reading it gives: the
// automatic positions where it keeps none, each kept key over them, a
// refusal naming the key for a value that cannot be used.
TEST(VerticalSections, ReadKeptPositionsAndRefuseBadOnes) {
  const struct {
    const char* text;
    std::optional<VerticalPositions> read;
    const char* refusal;
  } cases[] = {
      {"[Config]\nRecipientLeft=80\n", std::nullopt, nullptr},
      {"[Vertical 229x162]\nRecipientLeft=80\n", std::nullopt, nullptr},
      {"[Vertical 220x110]\nRecipientLeft=80\n", With(&VerticalPositions::RecipientLeft, 80), nullptr},
      {"[vertical 220x110]\n  namelength = 40.5 \n", With(&VerticalPositions::NameLength, 40.5), nullptr},
      {"[Vertical 220x110]\nPostcodeUp=0\n", With(&VerticalPositions::PostcodeUp, 0), nullptr},
      {"[Vertical 220x110]\nRecipientLeft=abc\n", std::nullopt, "RecipientLeft is not a number of millimetres: abc"},
      {"[Vertical 220x110]\nSenderUp=1,5\n", std::nullopt, "SenderUp is not a number of millimetres: 1,5"},
      {"[Vertical 220x110]\nSenderUp=\n", std::nullopt, "SenderUp is not a number of millimetres: "},
      {"[Vertical 220x110]\nNameLeft=inf\n", std::nullopt, "NameLeft is not a number of millimetres: inf"},
      {"[Vertical 220x110]\nNameLeft=-3\n", std::nullopt, "NameLeft lies off the 110 x 220 mm envelope: -3"},
      {"[Vertical 220x110]\nRecipientLeft=110\n", std::nullopt,
       "RecipientLeft lies off the 110 x 220 mm envelope: 110"},
      {"[Vertical 220x110]\nSenderPostcodeUp=220\n", std::nullopt,
       "SenderPostcodeUp lies off the 110 x 220 mm envelope: 220"},
      // A column that runs past the foot, with its top as kept.
      {"[Vertical 220x110]\nNameUp=100\nNameLength=130\n", std::nullopt,
       "NameLength lies off the 110 x 220 mm envelope: 130"},
      {"[Vertical 220x110]\nRecipientLength=0\n", std::nullopt,
       "RecipientLength lies off the 110 x 220 mm envelope: 0"},
  };
  TempFolder folder;
  const std::string file = folder.path() + "/q.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteAll(file, c.text);
    if (!c.refusal) {
      EXPECT_EQ(ReadVerticalPositions(file, 220, 110, kAutomatic), c.read);
      continue;
    }
    try {
      ReadVerticalPositions(file, 220, 110, kAutomatic);
      ADD_FAILURE() << "read";
    } catch (const VerticalPositionsUnreadable& refused) {
      const std::string message = refused.what();
      EXPECT_NE(message.find(file + " [Vertical 220x110] "), std::string::npos) << message;
      EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
    }
  }
  EXPECT_EQ(ReadVerticalPositions(folder.path() + "/missing.ini", 220, 110, kAutomatic), std::nullopt);
}

// Kept for the size in a section of its own, read back as written; the rest
// of the file stays as it was, and positions off the envelope are refused
// before anything is written.
TEST(VerticalSections, WriteKeepsThePositionsForTheSizeAlone) {
  TempFolder folder;
  const std::string file = folder.path() + "/q.ini";
  const std::string before = "; mine\n[Config]\nName1=x\nRecipientLeft=5\n[Vertical 229x162]\nNameLeft=60\n";
  WriteAll(file, before);
  VerticalPositions moved = kAutomatic;
  moved.RecipientLeft = 80.25;
  moved.NameUp = 50;
  moved.SenderPostcodeLeft = 12;
  WriteVerticalPositions(file, 220, 110, moved);
  const std::string after = ReadFile(file);
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_NE(after.find("[Vertical 220x110]\nRecipientLeft=80.25\n"), std::string::npos) << after;
  // Written to 15 digits, as every number of the file.
  const auto read = ReadVerticalPositions(file, 220, 110, {});
  ASSERT_TRUE(read);
  for (const VerticalPositionKey& entry : kVerticalPositionKeys) {
    EXPECT_NEAR(*read.*entry.member, moved.*entry.member, 1e-12) << entry.key;
  }
  EXPECT_EQ(ReadVerticalPositions(file, 229, 162, kAutomatic), With(&VerticalPositions::NameLeft, 60));

  moved.SenderLength = 500;
  EXPECT_THROW(WriteVerticalPositions(file, 220, 110, moved), VerticalPositionsUnreadable);
  EXPECT_EQ(ReadFile(file), after);
}

// The fields' size picks the section; a bad value comes as the refusal the
// layout gives, never as positions.
TEST(VerticalSections, KeptForTheFieldsSize) {
  TempFolder folder;
  const std::string file = folder.path() + "/q.ini";
  EnvelopeFields fields = test::StandardEnvelope();
  WriteAll(file, "[Vertical 220x110]\nNameLeft=40\n");
  auto kept = KeptVerticalPositionsFor(file, fields);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->positions, With(&VerticalPositions::NameLeft, 40));
  EXPECT_TRUE(kept->refusal.empty());

  fields.EnvelopeLength = "229";
  fields.EnvelopeWidth = "162";
  EXPECT_EQ(KeptVerticalPositionsFor(file, fields), std::nullopt);

  fields = test::StandardEnvelope();
  WriteAll(file, "[Vertical 220x110]\nNameLeft=4O\n");
  kept = KeptVerticalPositionsFor(file, fields);
  ASSERT_TRUE(kept);
  EXPECT_NE(FromTexts(kept->refusal).find("NameLeft is not a number of millimetres: 4O"), std::string::npos);
  fields.verticalPositions = kept;
  const auto layout = LayOutVerticalEnvelope(fields);
  ASSERT_TRUE(std::holds_alternative<Refusal>(layout));
  EXPECT_EQ(std::get<Refusal>(layout).message, kept->refusal);
}

}  // namespace
}  // namespace quillora
