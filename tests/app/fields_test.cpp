/*
 * Checks that each envelope field has its own edit. Bytes that no edit has changed come back
 * exactly as given, even when they show as replacement characters, while typing re-encodes the
 * field as GB18030. Printing hands the stored bytes on unchanged.
 */
#include <algorithm>
#include <set>

#include "app/window_test.h"
#include "support/envelopes.h"
#include "support/recording_printer.h"

namespace quillora::test {
namespace {

TEST_F(WindowTest, EveryFieldIsItsOwnEdit) {
  TForm1* form = MakeForm();
  EnvelopeFields fields;
  // Each field is set to its own key, so each edit's text shows which field landed in it.
  for (const FieldKey& field : kFieldKeys) fields.*field.member = std::string(field.key);
  WriteFields(*form, fields);
  std::set<const QLineEdit*> edits;
  for (const FieldKey& field : kFieldKeys) {
    const auto* edit = form->findChild<QLineEdit*>(QString::fromUtf8("Ed") + QString::fromUtf8(field.key.data()));
    ASSERT_NE(edit, nullptr) << field.key;
    EXPECT_EQ(edit->text().toStdString(), field.key);
    edits.insert(edit);
  }
  // The number of distinct edits equals the number of keys, so no two fields share an edit.
  EXPECT_EQ(edits.size(), kFieldKeys.size());
  EXPECT_EQ(ReadFields(*form), fields);
}

TEST_F(WindowTest, UneditedFieldsGiveBackTheirBytesAndEditedOnesGb18030) {
  const struct {
    Texts bytes;
    const char* shown;
  } cases[] = {
      {"A\x80"
       "B",
       "A\uFFFD"
       "B"},
      {"A\xFF"
       "B",
       "A\uFFFD"
       "B"},
      {"A\xC9", "A\uFFFD"},
      {"\xE4\xB8\xAD", "\u6D93\uFFFD"},  // UTF-8 bytes read as GB18030
      {ToTexts("北京市"), "北京市"},
      {ToTexts("𠀀"), "𠀀"},
      {"100080", "100080"},
  };
  RecordingPrinterScope printer;
  TForm1* form = ShowForm();
  EnvelopeFields fields = StandardEnvelope();
  for (const auto& c : cases) {
    fields.Name1 = c.bytes;
    WriteFields(*form, fields);
    EXPECT_EQ(form->EdName1->text(), Utf8(c.shown)) << c.shown;
    // The read-back equals the given bytes, even for the cases shown with U+FFFD.
    EXPECT_EQ(ReadFields(*form), fields) << c.shown;
  }

  // Printing hands the bytes on, and the printer draws them as they show.
  fields.Name1 =
      "A\x80"
      "B";
  WriteFields(*form, fields);
  form->N1->trigger();
  const auto& page = printer->jobs.at(0).pages.at(0);
  // The printed name is the given bytes followed by two ideographic spaces and 收.
  const Texts name = fields.Name1 + ToTexts("　　收");
  EXPECT_TRUE(std::any_of(page.begin(), page.end(), [&](const auto& drawn) { return drawn.text == name; }));
  EXPECT_EQ(FromTexts(name),
            "A\uFFFD"
            "B　　收");

  form->EdName1->setFocus();
  form->EdName1->end(false);
  // Typing makes the field re-encode what it shows, so the invalid byte is no longer kept.
  QTest::keyClicks(form->EdName1, "C");
  EXPECT_EQ(ReadFields(*form).Name1,
            "A\x84\x31\xA4\x37"
            "BC");  // typed: written as it now shows
  // Deleting the typed character gives back the original bytes, since the edit holds the text it
  // was first given.
  form->EdName1->backspace();
  EXPECT_EQ(ReadFields(*form).Name1,
            "A\x80"
            "B");  // back to what it was given
}

}  // namespace
}  // namespace quillora::test
