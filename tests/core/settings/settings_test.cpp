/*
 * Exercises the settings store through its public calls. ReadSettings turns an INI-style file into
 * StoredSettings, and SaveSettings rewrites that file from EnvelopeFields and a window position.
 * SaveChangedSettings merges the window's changes with whatever another writer left on disk, and
 * PlaceWindow brings a saved position onto the known screens. Each file test writes bytes into a
 * TempFolder, reads or saves, and compares the exact bytes afterwards, so encoding, line ends, key
 * letter case and unrelated sections are checked along with values. Failing reads and saves must
 * throw Exception with a message naming the path and leave the file as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include "core/base/exception.h"
#include "core/settings/settings.h"
#include "core/text/texts.h"
#include "support/temp_folder.h"

namespace quillora {
namespace {

// Window size for every PlaceWindow case. On a 1024 x 768 screen its default place is (1024 - 628)
// / 2 = 198 across and (768 - 326) / 3 = 147.33, cut to 147, down. The furthest it can go and
// still show whole is 396, 442.
constexpr PixelSize kWindow{628, 326};
// One screen at the origin, the same size as the primary in the default-place cases.
const std::vector<ScreenRect> kScreens{{0, 0, 1024, 768}};

// For files the test expects to load: a missing result is recorded as a failure, and the test goes
// on with default StoredSettings so later comparisons still run.
StoredSettings Read(const std::string& path) {
  auto stored = ReadSettings(path);
  EXPECT_TRUE(stored) << path;
  return stored.value_or(StoredSettings{});
}

// Splits on LF only, so a CR ending a CRLF line stays at the end of its line, and a final LF adds
// no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Settings, HostileTextsComeBackByteForByte) {
  // Values that could break an INI writer or reader: spaces at either end, = signs, comment and
  // quote marks, a section header, bare CR and LF that could start a new key line, backslash
  // sequences and multi-byte text.
  const std::vector<Texts> hostile = {
      " lead",
      "trail ",
      "  both  ",
      "\tTab\t",
      " ",
      "",
      "a=b=c",
      "=",
      ";comment",
      "#hash",
      "\"quoted\"",
      "\"",
      "'single'",
      "\"open",
      "close\"",
      "[Config]",
      "line\rbreak",
      "line\nbreak",
      "crlf\r\n",
      "\r\nName1=evil",
      "\nFormLeft=9999",
      ToTexts("北京市海淀区"),
      ToTexts("𠀀𪚥"),
      ToTexts(" 收 "),
      "C:\\dir\\",
      "\\",
      "\\\"",
      "\\n",
      "\\r\\0",
      "\"\\\"\"",
      "\x81\x5C",
      "abc",
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Each round shifts the values by one across the fields. Over all rounds every field holds every
  // value once, and with more values than fields, neighbouring fields never hold the same one.
  for (std::size_t round = 0; round < hostile.size(); ++round) {
    EnvelopeFields fields;
    for (std::size_t i = 0; i < kFieldKeys.size(); ++i)
      fields.*kFieldKeys[i].member = hostile[(round + i) % hostile.size()];
    // A negative left checks that the sign survives the position's round trip.
    SaveSettings(path, fields, -5, 40);

    const StoredSettings stored = Read(path);
    EXPECT_EQ(stored.fields, fields) << "round " << round;
    EXPECT_EQ(stored.position, (SavedPosition{-5, 40}));
    const auto lines = Lines(ReadFile(path));
    // 21 lines is the [Config] header, one line per field key, then FormLeft and FormTop. This
    // shows no value's CR or LF broke into a line of its own; the loop below checks the keys keep
    // the order of kFieldKeys.
    ASSERT_EQ(lines.size(), 21u) << "round " << round;
    for (std::size_t i = 0; i < kFieldKeys.size(); ++i)
      EXPECT_TRUE(lines[i + 1].starts_with(std::string(kFieldKeys[i].key) + "="));
  }
}

// As the original program leaves it, edited by hand: CRLF, GB2312, names in
// other letter case, a comment, another section, one key missing.
const Texts kOriginal = "; " + ToTexts("信封打印") + "\r\n" +
                        "[config]\r\n"
                        "name1=" +
                        ToTexts("张三") + "\r\n" + "ADDR1=" + ToTexts("北京市海淀区中关村大街1号") + "\r\n" +
                        "Postcode1=100080\r\n"
                        "Name2=" +
                        ToTexts("李四") + "\r\n" + "Addr2=" + ToTexts("上海市浦东新区世纪大道100号") + "\r\n" +
                        "Postcode2=200120\r\n"
                        "EnvelopeLength=220\r\n"
                        "EnvelopeWidth=110\r\n"
                        "Postcode1Left=12\r\n"
                        "Postcode1Up=10\r\n"
                        "Postcode1Gap=8.5\r\n"
                        "Postcode1Height=abc\r\n"
                        "Addr1Left=20\r\n"
                        "Addr1Up=30\r\n"
                        "Addr2Left=100\r\n"
                        "Addr2Up=80\r\n"
                        "Postcode2Left=150\r\n"
                        "formleft=300\r\n"
                        "FormTop=-20\r\n"
                        "\r\n"
                        "[Printer]\r\n"
                        "Name1=not a field\r\n";

// Keys match in any letter case, and the same key in another section does not count. A number
// field that is not a number, such as Postcode1Height=abc, still loads as its text.
TEST(Settings, FileOfTheOriginalProgramLoadsAndIsKeptBySave) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, kOriginal);

  const StoredSettings loaded = Read(path);
  // The last, empty value is Postcode2Up, the one key the file lacks; Name1 under [Printer] does
  // not replace the [config] one.
  const EnvelopeFields expected{
      ToTexts("张三"),
      ToTexts("北京市海淀区中关村大街1号"),
      "100080",
      ToTexts("李四"),
      ToTexts("上海市浦东新区世纪大道100号"),
      "200120",
      "220",
      "110",
      "12",
      "10",
      "8.5",
      "abc",
      "20",
      "30",
      "100",
      "80",
      "150",
      "",
  };
  EXPECT_EQ(loaded.fields, expected);
  EXPECT_EQ(loaded.position, (SavedPosition{300, -20}));  // as saved; placing it is the window's

  // Saving what was loaded at the file's own position may only add the missing key: existing lines
  // keep their letter case, the comment, the CRLF ends and the other section.
  SaveSettings(path, loaded.fields, 300, -20);
  Texts withMissingKey = kOriginal;
  // Adding 2 skips the CRLF that ends FormTop, so the new line lands before the blank line, stays
  // inside [config] and carries the file's CRLF ending.
  withMissingKey.insert(withMissingKey.find("\r\n\r\n[Printer]") + 2, "Postcode2Up=\r\n");
  EXPECT_EQ(ReadFile(path), withMissingKey);
}

// A file with all twenty keys, so that a save adds none; Name1 is 张三 in
// the file's encoding, Addr1 holds addr as it stands.
std::string EveryKey(TextEncoding encoding, std::string_view addr) {
  // Only the UTF-8 file starts with a byte-order mark.
  std::string text = encoding == TextEncoding::Utf8 ? "\xEF\xBB\xBF[Config]\r\n" : "[Config]\r\n";
  for (const FieldKey& field : kFieldKeys) {
    std::string value;
    // In each file Name1 is encoded like the rest of that file, while the loaded field is always
    // ToTexts of it.
    if (field.key == "Name1") value = encoding == TextEncoding::Utf8 ? "张三" : ToTexts("张三");
    if (field.key == "Addr1") value = addr;
    text += std::string(field.key) + "=" + value + "\r\n";
  }
  // 10 and 20 are the position the tests save with, so a save leaves these two lines as they are.
  return text + "FormLeft=10\r\nFormTop=20\r\n";
}

// Bytes that are not valid text in the file's encoding must come through a load and an unchanged
// save exactly as they were.
TEST(Settings, FieldBytesSurviveLoadAndSaveInEitherEncoding) {
  const std::string bytes[] = {
      "A\x80"
      "B",
      "A\xFF"
      "B",
      "A\xC9",  // no GB18030, no UTF-8; a lead byte cut off at the end
      "中文",   // UTF-8 bytes in a GB file
      ToTexts("北京市海淀区"),
      ToTexts("𠀀𪚥"),
      "Postcode 100080",
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  for (const TextEncoding encoding : {TextEncoding::Gb18030, TextEncoding::Utf8}) {
    for (const std::string& addr : bytes) {
      const std::string file = EveryKey(encoding, addr);
      WriteFile(path, file);
      const StoredSettings loaded = Read(path);
      // A GB file gives the bytes themselves; a UTF-8 one their GB18030, with
      // U+FFFD for what is no UTF-8.
      EXPECT_EQ(loaded.fields.Addr1, encoding == TextEncoding::Utf8 ? ToTexts(addr) : addr) << FromTexts(addr);
      EXPECT_EQ(loaded.fields.Name1, ToTexts("张三"));
      // The saved file must equal the written one byte for byte. This holds even where a UTF-8
      // file's loaded Addr1 carried U+FFFD in place of its invalid bytes, since that field was not
      // changed.
      SaveSettings(path, loaded.fields, 10, 20);
      EXPECT_EQ(ReadFile(path), file) << FromTexts(addr);
    }
  }
}

// One set of settings stored three ways must load alike. A save with Name1 changed must write it
// in the file's own encoding, with the mark kept where there was one.
TEST(Settings, Utf8AndGbVersionsOfOneFileGiveTheSameFieldsAndKeepTheirEncoding) {
  Texts edited = kOriginal;
  // The new name ends in a character outside the Basic Multilingual Plane, so a four-byte sequence
  // has to be written in each encoding.
  edited.replace(edited.find(ToTexts("张三")), ToTexts("张三").size(), ToTexts("王五𠀀"));
  // The save also adds the missing Postcode2Up, just as a save of this file does in the
  // load-and-keep test.
  edited.insert(edited.find("\r\n\r\n[Printer]") + 2, "Postcode2Up=\r\n");
  const struct {
    const char* name;
    std::string file, saved;
  } versions[] = {
      {"GB18030", kOriginal, edited},
      {"UTF-8", FromTexts(kOriginal), FromTexts(edited)},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + FromTexts(kOriginal), "\xEF\xBB\xBF" + FromTexts(edited)},
  };
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // The expected fields come from the GB18030 file; every version is compared against them.
  WriteFile(path, kOriginal);
  const EnvelopeFields expected = Read(path).fields;
  for (const auto& version : versions) {
    WriteFile(path, version.file);
    StoredSettings loaded = Read(path);
    EXPECT_EQ(loaded.fields, expected) << version.name;
    loaded.fields.Name1 = ToTexts("王五𠀀");
    // 300 and -20 are the file's own FormLeft and FormTop, so only the Name1 line and the added
    // key differ.
    SaveSettings(path, loaded.fields, 300, -20);
    EXPECT_EQ(ReadFile(path), version.saved) << version.name;
  }
}

// A value of over 1 MiB must save and read back whole, and the save must keep the file's encoding.
TEST(Settings, MegabyteFieldRoundTripsInEitherEncoding) {
  std::string megabyte;
  while (megabyte.size() < (1 << 20)) megabyte += ToTexts("北京市海淀区中关村大街1号 ");
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  for (const TextEncoding encoding : {TextEncoding::Gb18030, TextEncoding::Utf8}) {
    WriteFile(path, EveryKey(encoding, ""));
    EnvelopeFields fields = Read(path).fields;
    fields.Addr1 = megabyte;
    // Addr2 differs by one byte, so a swap of the two long values would not go unseen.
    fields.Addr2 = megabyte + "2";
    SaveSettings(path, fields, 10, 20);
    EXPECT_EQ(DetectEncoding(ReadFile(path)), encoding);
    EXPECT_EQ(Read(path).fields, fields);
  }
}

// A file over 16 MB is refused by both reading and saving, with the path in the message.
TEST(Settings, FileOverTheLimitIsReportedAndKept) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  WriteFile(path, "[Config]\nName1=x\n");
  // Grows the file to 2 GiB without writing data, so the test needs no 2 GiB of disk; the size
  // alone must decide the refusal.
  std::filesystem::resize_file(path, std::uintmax_t{2} << 30);  // sparse
  try {
    ReadSettings(path);
    ADD_FAILURE() << "no failure raised";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "The settings file is larger than 16 MB and was not read: " + path);
  }
  // A save over a file that cannot be read must throw rather than replace it, so the file keeps
  // its size.
  EXPECT_THROW(SaveSettings(path, EnvelopeFields{}, 0, 0), Exception);
  EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t{2} << 30);
}

TEST(Settings, FileInAnEncodingOrLineEndsNotReadIsReportedAndKept) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  // Builds little-endian UTF-16 with its byte-order mark: each ASCII character is followed by a
  // zero byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("[Config]\r\nAddr1=x\r\n")) utf16 += std::string{c, '\0'};
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {utf16, "The settings file is in UTF-16 or holds NUL bytes and was not read (save it in UTF-8 or GB18030): "},
      {"[Config]\rAddr1=x\r",
       "The settings file ends its lines with CR alone and was not read (end them with LF or "
       "CR LF): "},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.text);
    try {
      ReadSettings(path);
      ADD_FAILURE() << "no failure raised";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message + path);
    }
    // As with the oversized file, save refuses and the file keeps the bytes written.
    EXPECT_THROW(SaveSettings(path, EnvelopeFields{}, 0, 0), Exception);
    EXPECT_EQ(ReadFile(path), c.text);
  }
}

// Two windows on one file, or the file edited while a window runs: each
// save writes only what its window changed.
TEST(Settings, SaveAtExitKeepsWhatAnotherWriterChanged) {
  // The baseline both sides start from. The [Window] Printer key goes through the same merge as
  // the field keys.
  const std::string start = "[Config]\nName1=a\nAddr1=b\nFormLeft=10\nFormTop=20\n[Window]\nPrinter=p\n";
  // In the third case the other writer's FormLeft=0x10 reads as 16, the window's value, so there
  // is no conflict and the 0x10 spelling stays. In the last, Name1 stays X because the window's
  // empty value equals the empty baseline, while its 269 differs from the other writer's 100 and
  // wins.
  const struct {
    const char* name;
    std::optional<std::string> atStart;  // nullopt: no file
    std::optional<std::string> atExit;   // as another writer left it; nullopt: removed
    Texts name1 = "a", addr1 = "b";      // the window's
    int left = 10, top = 20;
    std::string printer = "p";
    std::vector<std::string> expectedLines;  // in the saved file
    // Keys that both sides changed to different values, where SaveChangedSettings wrote the
    // window's value and must report the key.
    std::vector<std::string> overridden;
  } cases[] = {
      {"each changed another field",
       start,
       "[Config]\nName1=a\nAddr1=B\nFormLeft=10\nFormTop=20\n[Window]\nPrinter=q\n[Printer q]\nTurn=180\n",
       "A",
       "b",
       10,
       20,
       "p",
       {"Name1=A", "Addr1=B", "FormLeft=10", "Printer=q", "[Printer q]", "Turn=180"},
       {}},
      {"both changed one field",
       start,
       "[Config]\nName1=B\nAddr1=b\nFormLeft=30\nFormTop=20\n[Window]\nPrinter=q\n",
       "A",
       "b",
       40,
       20,
       "",
       {"Name1=A", "FormLeft=40", "Printer="},
       {"Name1", "FormLeft", "Printer"}},
      {"both made it the same",
       start,
       "[Config]\nName1=A\nAddr1=b\nFormLeft=0x10\nFormTop=20\n[Window]\nPrinter=p\n",
       "A",
       "b",
       16,
       20,
       "p",
       {"Name1=A", "FormLeft=0x10"},
       {}},
      {"the file removed: every key written",
       start,
       std::nullopt,
       "a",
       "b",
       10,
       20,
       "p",
       {"Name1=a", "Addr1=b", "Postcode2Up=", "FormLeft=10", "Printer=p"},
       {}},
      {"no file at start, another window made one",
       std::nullopt,
       "[Config]\nName1=X\nFormLeft=100\n",
       "",
       "Y",
       269,
       175,
       "",
       {"Name1=X", "Addr1=Y", "Postcode2Up=", "FormLeft=269", "FormTop=175"},
       {"FormLeft"}},
  };
  TempFolder folder;
  const std::string path = folder.Path("two.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is read at the start and then replaced by what the other writer left, so the save
    // meets a file that differs from what was read.
    std::filesystem::remove(path);
    if (c.atStart) WriteFile(path, *c.atStart);
    const std::optional<StoredSettings> read = ReadSettings(path);
    std::filesystem::remove(path);
    if (c.atExit) WriteFile(path, *c.atExit);
    // With nothing read, the window starts from empty fields, so its Name1 and Addr1 are the only
    // fields it changed.
    EnvelopeFields fields = read ? read->fields : EnvelopeFields{};
    fields.Name1 = c.name1;
    fields.Addr1 = c.addr1;
    EXPECT_EQ(SaveChangedSettings(path, read, fields, c.left, c.top, c.printer), c.overridden);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    // Each expected line must occur exactly once, so a merged key is never left twice in the file.
    for (const std::string& line : c.expectedLines) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << " in\n" << ReadFile(path);
    }
  }
}

// A missing file and a directory of that name both read as nothing. The first save writes the
// header and every key in order, with empty values and LF ends.
TEST(Settings, FirstRunLoadsNothingAndSaveCreatesTheFile) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  std::filesystem::create_directory(folder.Path("folder.ini"));
  for (const std::string& missing : {path, folder.Path("folder.ini")}) {
    EXPECT_EQ(ReadSettings(missing), std::nullopt);
  }

  SaveSettings(path, EnvelopeFields{}, 269, 175);
  EXPECT_EQ(ReadFile(path),
            "[Config]\nName1=\nAddr1=\nPostcode1=\nName2=\nAddr2=\nPostcode2=\nEnvelopeLength=\nEnvelopeWidth=\n"
            "Postcode1Left=\nPostcode1Up=\nPostcode1Gap=\nPostcode1Height=\nAddr1Left=\nAddr1Up=\nAddr2Left=\n"
            "Addr2Up=\nPostcode2Left=\nPostcode2Up=\nFormLeft=269\nFormTop=175\n");
}

// FormLeft and FormTop are read as whole ints, in decimal or in hex after 0x, $ or x. Trailing
// text, an empty value, or a number past int range such as 2147483648 leaves that half unset, and
// the keys count only under [Config].
TEST(Settings, PositionIsReadAsAWholeNumberOrNotAtAll) {
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  const struct {
    std::string file;
    SavedPosition position;
  } cases[] = {
      {"", {}},
      {"[Config]\n", {}},
      {"[Other]\nFormLeft=1\n", {}},
      {"[Config]\nFormLeft=-20\nFormTop=0x10\n", {-20, 16}},
      {"[Config]\nFormLeft=$10\nFormTop=x10\n", {16, 16}},
      {"[Config]\nFormLeft=12px\nFormTop=\n", {}},
      {"[Config]\nFormTop=7\n", {std::nullopt, 7}},
      {"[Config]\nFormLeft=2147483648\nFormTop=0x100000000\n", {}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.file);
    const StoredSettings stored = Read(path);
    EXPECT_EQ(stored.position, c.position) << c.file;
    // Position keys never fill a field, so every case leaves the fields empty.
    EXPECT_EQ(stored.fields, EnvelopeFields{}) << c.file;
  }
}

// Printed unless the window's section says 0; printing it, as by default,
// leaves a file that never had the key as it was.
TEST(Settings, NoticeLineIsPrintedUnlessTheWindowLeftItOut) {
  // An empty value and "off" still count as printed, and NoticeLine under [Config] is not read at
  // all.
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  const struct {
    std::string file;
    bool printed;
  } cases[] = {
      {"[Config]\n", true},
      {"[Window]\nNoticeLine=0\n", false},
      {"[Window]\nNoticeLine=1\n", true},
      {"[Window]\nNoticeLine=\n", true},
      {"[Window]\nNoticeLine=off\n", true},
      {"[Config]\nNoticeLine=0\n", true},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.file);
    EXPECT_EQ(Read(path).noticeLine, c.printed) << c.file;
  }

  WriteFile(path, "");
  SaveSettings(path, EnvelopeFields{}, 1, 2);
  const std::string plain = ReadFile(path);
  // Asking for the default adds nothing to a file that lacks the key.
  SaveSettings(path, EnvelopeFields{}, 1, 2, {.noticeLine = true});
  EXPECT_EQ(ReadFile(path), plain);
  SaveSettings(path, EnvelopeFields{}, 1, 2, {.printer = "office", .noticeLine = false});
  // Leaving it out, with a printer chosen, appends a [Window] section after the [Config] lines.
  EXPECT_EQ(ReadFile(path), plain + "[Window]\nPrinter=office\nNoticeLine=0\n");
  EXPECT_FALSE(Read(path).noticeLine);
  // Without a choice given, the file keeps the one it holds.
  SaveSettings(path, EnvelopeFields{}, 1, 2);
  EXPECT_FALSE(Read(path).noticeLine);
  SaveSettings(path, EnvelopeFields{}, 1, 2, {.noticeLine = true});
  // Once the key exists, choosing the default writes NoticeLine=1 rather than dropping the line.
  // Printer=office survives the saves that named no printer.
  EXPECT_EQ(ReadFile(path), plain + "[Window]\nPrinter=office\nNoticeLine=1\n");
}

// The postal check is on and the word after the name is 收 unless the
// window's section says otherwise; a word the program does not know is 收.
// The exit save writes them only once they are changed.
TEST(Settings, PostalCheckAndNameWordLiveInTheWindowsSection) {
  // A known word such as 亲启 is kept, "none" reads as no word, an empty or unknown word falls back
  // to 收, and keys under [Config] are not read.
  TempFolder folder;
  const std::string path = folder.Path("QLR0.ini");
  const struct {
    std::string file;
    bool postalCheck;
    std::string nameWord;
  } cases[] = {
      {"[Config]\n", true, "收"},
      {"[Window]\nPostalCheck=0\n", false, "收"},
      {"[Window]\nPostalCheck=1\nNameWord=" + ToTexts("亲启") + "\n", true, "亲启"},
      {"[Window]\nNameWord=none\n", true, ""},
      {"[Window]\nNameWord=" + ToTexts("敬启者") + "\n", true, "收"},
      {"[Window]\nNameWord=\n", true, "收"},
      {"[Config]\nPostalCheck=0\nNameWord=none\n", true, "收"},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.file);
    const StoredSettings stored = Read(path);
    EXPECT_EQ(stored.postalCheck, c.postalCheck) << c.file;
    EXPECT_EQ(stored.nameWord, c.nameWord) << c.file;
  }

  WriteFile(path, "");
  const std::optional<StoredSettings> first = ReadSettings(path);
  // An exit save with nothing changed since an empty file was read writes no [Window] section.
  SaveChangedSettings(path, first, EnvelopeFields{}, 1, 2, "");
  const std::string plain = ReadFile(path);
  EXPECT_EQ(plain.find("[Window]"), std::string::npos) << plain;
  const std::optional<StoredSettings> read = ReadSettings(path);
  SaveChangedSettings(path, read, EnvelopeFields{}, 1, 2, "", {.postalCheck = false, .nameWord = std::string()});
  // An empty word is stored as "none", next to PostalCheck=0.
  EXPECT_EQ(ReadFile(path), plain + "[Window]\nPostalCheck=0\nNameWord=none\n");
  const std::optional<StoredSettings> again = ReadSettings(path);
  EXPECT_FALSE(again->postalCheck);
  EXPECT_EQ(again->nameWord, "");
  // Changing both from the values just read rewrites the two lines in place rather than appending
  // new ones.
  SaveChangedSettings(path, again, EnvelopeFields{}, 1, 2, "", {.postalCheck = true, .nameWord = "台启"});
  EXPECT_EQ(ReadFile(path), plain + "[Window]\nPostalCheck=1\nNameWord=" + ToTexts("台启") + "\n");
}

// With no saved half, the window is centred across and placed a third of the way down. On 1280 x
// 1024 that gives (1024 - 326) / 3 = 232.67, cut to 232. On a 601-wide screen, (601 - 628) / 2 =
// -13.5 becomes -13 and is not pulled onto the screen. A saved left of 500 is held to 1024 - 628 =
// 396.
TEST(Settings, MissingPositionTakesTheDefaultPlace) {
  const struct {
    ScreenRect primary;
    SavedPosition saved;
    WindowPosition position;
  } cases[] = {
      {{0, 0, 1024, 768}, {}, {198, 147}},        {{0, 0, 1280, 1024}, {}, {326, 232}},  // 232.67 cut
      {{0, 0, 601, 768}, {}, {-13, 147}},          // -13.5 cut toward zero; left as it is
      {{0, 0, 1024, 768}, {500, {}}, {396, 147}},  // the saved half still has to fit
      {{0, 0, 1024, 768}, {{}, 5}, {198, 5}},
  };
  for (const auto& c : cases) {
    // The primary screen is passed as a one-element span.
    EXPECT_EQ(PlaceWindow(c.saved, kWindow, std::span(&c.primary, 1)), c.position) << c.primary.width;
  }
}

// Two screens side by side, the second one higher and larger; a third above
// the first, overlapping nothing.
TEST(Settings, SavedPlaceIsBroughtWhollyOntoTheScreenItOverlapsMost) {
  // The second screen covers x 1024 to 2304 and y -100 to 924, so its lowest top for this window
  // is 924 - 326 = 598.
  const std::vector<ScreenRect> two{{0, 0, 1024, 768}, {1024, -100, 1280, 1024}};
  const std::vector<ScreenRect> small{{0, 0, 600, 300}};
  const struct {
    const char* what;
    WindowPosition saved;
    std::vector<ScreenRect> screens;
    // The window goes to the screen it overlaps most. At 700 it spans 700 to 1328: 324 pixels on
    // the first screen and 304 on the second, so it is pulled back to 396. At 800 the split is 224
    // to 404, so it moves to 1024. Only touching an edge, as at -628 or top 924, is no overlap,
    // and the default place on the first screen is used instead.
    WindowPosition position;
  } cases[] = {
      {"wholly on", {100, 50}, kScreens, {100, 50}},
      {"filling the screen", {396, 442}, kScreens, {396, 442}},
      {"partly left", {-300, 100}, kScreens, {0, 100}},
      {"partly above", {300, -20}, kScreens, {300, 0}},
      {"partly right and below", {1000, 760}, kScreens, {396, 442}},
      {"one pixel on", {-627, 100}, kScreens, {0, 100}},
      {"touching the edge is off", {-628, 100}, kScreens, {198, 147}},
      {"wholly below", {100, 768}, kScreens, {198, 147}},
      {"far away", {5000, 5000}, kScreens, {198, 147}},
      {"at the ends of int", {INT_MAX, INT_MAX}, two, {198, 147}},
      {"at the other ends", {INT_MIN, INT_MIN}, two, {198, 147}},
      {"on the second screen", {1500, 500}, two, {1500, 500}},
      {"across both, more on the first", {700, 100}, two, {396, 100}},
      {"across both, more on the second", {800, 100}, two, {1024, 100}},
      {"below the second screen's bottom", {1500, 800}, two, {1500, 598}},
      {"beside the first, above the second", {1500, -300}, two, {1500, -100}},
      {"off both", {1500, 924}, two, {198, 147}},
      {"larger than the screen: top-left kept on", {-50, -50}, small, {0, 0}},
      {"larger than the screen, from the right", {500, 200}, small, {0, 0}},
      {"no screens known", {5000, 5000}, {}, {5000, 5000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceWindow({c.saved.left, c.saved.top}, kWindow, c.screens), c.position) << c.what;
  }
}

// The path's parent is a regular file, so the write fails with the system's "Not a directory" text
// after the path, and the file in the way keeps its bytes.
TEST(Settings, SaveFailureNamesThePath) {
  TempFolder folder;
  WriteFile(folder.Path("file"), "a file");
  const std::string path = folder.Path("file/QLR0.ini");
  try {
    SaveSettings(path, EnvelopeFields{}, 0, 0);
    ADD_FAILURE() << "no failure raised";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + ": Not a directory");
  }
  EXPECT_EQ(ReadFile(folder.Path("file")), "a file");
}

}  // namespace
}  // namespace quillora
