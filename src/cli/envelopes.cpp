/*
 * Builds what quillora-print prints: one page from the settings alone, or one page per chosen row
 * of an address list. Check either lays out the settings' page at once, or opens the list and lets
 * CheckRows lay out every row a first time, recording bad lines, the page count and the paper size
 * before rewinding the reader. Next then reads the list a second time, skips the recorded bad
 * lines and unchosen rows, and lays each row out again, throwing when a row no longer agrees with
 * the check. Each refusal becomes a translated line naming the file, line, column and field.
 */
#include "cli/envelopes.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <utility>

#include "cli/messages/qt_text.h"
#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/envelope_layout.h"
#include "core/envelope/international_layout.h"
#include "core/text/excerpt.h"
#include "platform/lists/spreadsheet.h"

namespace quillora {
namespace {

// "Postcode2Up: '1O1' is not a number (信封格式有误)": the field, its text and
// the message the window would show.
std::string DescribeRefusal(const Refusal& refusal, const EnvelopeFields& fields) {
  const QString prompt = Q(FromTexts(refusal.message));
  const QString key = Q(std::string(refusal.field));
  // A field that FindField does not know leaves the quoted text empty, since there is no member to
  // read it through.
  const FieldKey* field = FindField(std::string(refusal.field));
  const QString text = field ? Q(Excerpt(FromTexts(fields.*field->member))) : QString();
  switch (refusal.fault) {
    case Refusal::Fault::Empty:
      return Utf8(QCoreApplication::translate("quillora-print", "%1 is empty (%2)").arg(key, prompt));
    case Refusal::Fault::NotANumber:
      return Utf8(
          QCoreApplication::translate("quillora-print", "%1: '%2' is not a number (%3)").arg(key, text, prompt));
    case Refusal::Fault::OutOfRange:
      return Utf8(
          QCoreApplication::translate("quillora-print", "%1: '%2' is out of range (%3)").arg(key, text, prompt));
    case Refusal::Fault::TooLong:
      return Utf8(
          QCoreApplication::translate("quillora-print", "%1: '%2' is too long to print (%3)").arg(key, text, prompt));
  }
  // Reached only for a fault value the switch does not name; it gives the key and the prompt
  // without the field's text.
  return Utf8(key + " (" + prompt + ")");
}

// A refused envelope of an address list, named by line and, where the list
// holds the field, by column; otherwise by the settings file.
std::string DescribeRowRefusal(const std::string& settingsFile, const std::string& csvFile, const std::string& sheet,
                               const std::vector<const FieldKey*>& columns, const AddressList::Row& row,
                               const EnvelopeFields& fields, const Refusal& refusal) {
  const std::string what = DescribeRefusal(refusal, fields);
  const std::string where = DescribePlace(csvFile, sheet, row.line, 0);
  // Columns are counted from 1 on the place, 0 meaning the whole line: with columns Name,
  // Postcode, a refusal of Postcode finds c = 1 and names column 2.
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c]->key == refusal.field) return DescribePlace(csvFile, sheet, row.line, c + 1) + ": " + what;
  }
  // No column of the list holds the field, so its value came from the settings file, and the
  // message says so.
  return where + ": " +
         Utf8(QCoreApplication::translate("quillora-print", "%1, from %2").arg(Q(what), Q(settingsFile)));
}

// The list's own message, prefixed with the sheet, line and column it points at.
std::string ListErrorText(const std::string& file, const AddressListError& error) {
  return DescribePlace(file, error.sheet, error.line, error.column) + ": " + error.message;
}

}  // namespace

// "-" reads standard input through its device path, so the list can be opened like any other file.
std::string ListPath(const std::string& file) { return file == "-" ? "/dev/stdin" : file; }

std::variant<Envelopes, std::string> Envelopes::Check(const std::string& settingsFile, const List& list,
                                                      const EnvelopeFields& fields, const Inspector& inspect,
                                                      const Notes& notes, NoticeLine notice, std::string_view nameWord,
                                                      Addressing addressing, Writing writing) {
  const std::string& csvFile = list.file;
  // The names as messages show them.
  const std::string settingsName = Excerpt(settingsFile, kNameChars),
                    listName = Excerpt(list.shownAs.empty() ? csvFile : list.shownAs, kNameChars);
  // No list: the settings' own envelope, inspected once with the settings file as its origin.
  if (csvFile.empty()) {
    auto layout = LayOutWritten(writing, addressing, fields, kWebAddress, notice, nameWord);
    if (const auto* refusal = std::get_if<Refusal>(&layout)) {
      return settingsName + ": " + DescribeRefusal(*refusal, fields);
    }
    inspect(std::get<EnvelopePage>(layout), settingsName);
    return Envelopes(std::get<EnvelopePage>(std::move(layout)));
  }
  auto opened = OpenAddressList(ListPath(csvFile), list.sheet);
  // A list that cannot be opened is named by what messages call it, which may differ from its
  // path.
  if (const auto* error = std::get_if<AddressListError>(&opened)) return ListErrorText(listName, *error);
  Envelopes envelopes(std::get<AddressListReader>(std::move(opened)), settingsName, {listName, list.sheet, list.rows},
                      fields);
  // These must be set before CheckRows, which lays out each row with them; the constructor does
  // not take them, so the check would otherwise use the defaults.
  envelopes.notice_ = notice;
  envelopes.nameWord_ = nameWord;
  envelopes.addressing_ = addressing;
  envelopes.writing_ = writing;
  // Any message from CheckRows means nothing prints, even when some rows were good.
  if (auto refusal = envelopes.CheckRows(inspect, notes, list.skipBadRows)) return *refusal;
  return envelopes;
}

std::variant<Envelopes, std::string> Envelopes::TestPage(const std::string& settingsFile,
                                                         const EnvelopeFields& fields) {
  const std::string settingsName = Excerpt(settingsFile, kNameChars);
  // The inspector is not called here, and the test page's refusal is described like a settings
  // refusal.
  auto layout = LayOutTestPage(fields);
  if (const auto* refusal = std::get_if<Refusal>(&layout))
    return settingsName + ": " + DescribeRefusal(*refusal, fields);
  return Envelopes(std::get<EnvelopePage>(std::move(layout)));
}

std::optional<EnvelopePage> Envelopes::Next() {
  // The single page is handed out once: exchange leaves nullopt behind, so the second call returns
  // nothing.
  if (!list_) return std::exchange(single_, std::nullopt);
  // Stops at the count CheckRows found, even if the list has since grown.
  if (given_ == count_) return std::nullopt;
  const auto changed = [this](std::size_t line) {
    return Exception(DescribePlace(csvFile_, list_->sheet(), line, 0) + ": " +
                     Utf8(QCoreApplication::translate("quillora-print", "the list changed while it was printed")));
  };
  AddressList::Row row;
  do {
    // The reader ran out before the checked count was reached: either a read error, reported as
    // the list's fault, or a list that has shrunk.
    if (!list_->Next(row)) {
      if (list_->error()) throw Exception(ListErrorText(csvFile_, *list_->error()));
      throw changed(row_);
    }
  } while (Bad(row.line) || !rows_.Contains(row.line));
  // The rows checked, in the order checked.
  if (row.line <= row_ || row.fault) throw changed(row.line);
  // The same arguments as in CheckRows, so a row that laid out then lays out the same now; a
  // refusal can only come from a changed row.
  auto layout = LayOutWritten(writing_, addressing_, list_->Apply(*fields_, row), kWebAddress, notice_,
                              ListNameWord(list_->columns(), row).value_or(nameWord_));
  if (std::holds_alternative<Refusal>(layout)) throw changed(row.line);
  ++given_;
  row_ = row.line;
  return std::get<EnvelopePage>(std::move(layout));
}

Envelopes::Envelopes(EnvelopePage page) : single_(std::move(page)), count_(1) {}

Envelopes::Envelopes(AddressListReader list, std::string settingsFile, List choice, const EnvelopeFields& fields)
    : list_(std::move(list)),
      settingsFile_(std::move(settingsFile)),
      csvFile_(std::move(choice.file)),
      rows_(std::move(choice.rows)),
      fields_(&fields) {}

// Moves badAt_ forward only, so over a whole pass each bad line is stepped past once; this relies
// on lines being asked in rising order. With bad lines {3, 7}: asking 2 gives false, 3 true, 5
// moves badAt_ to 1 and gives false, 7 true.
bool Envelopes::Bad(std::size_t line) {
  while (badAt_ < badLines_.size() && badLines_[badAt_] < line) ++badAt_;
  return badAt_ < badLines_.size() && badLines_[badAt_] == line;
}

std::optional<std::string> Envelopes::LeftOut() const {
  if (badLines_.empty()) return std::nullopt;
  return csvFile_ + ": " +
         Utf8(QCoreApplication::translate("quillora-print", "%1 rows that cannot print were left out")
                  .arg(QString::number(badLines_.size())));
}

// Rows are judged in list order and the first bad reason of a row wins; the checks after the loop
// also return the first that applies.
std::optional<std::string> Envelopes::CheckRows(const Inspector& inspect, const Notes& notes, bool skipBadRows) {
  // The paper size of the first row that laid out; every later row must match it.
  std::optional<std::pair<std::int16_t, std::int16_t>> sheet;
  std::size_t lastRow = 0, chosen = 0;
  const auto bad = [&](std::size_t line, const std::string& why) {
    badLines_.push_back(line);
    if (notes.badRow) notes.badRow(why);
  };
  // lastRow ends as the last line the list holds, for the --rows check below.
  for (AddressList::Row row; list_->Next(row);) {
    lastRow = row.line;
    // The list's own faults with a row count wherever it stands, as the
    // list is checked as a list; an envelope only where it prints.
    if (row.fault) {
      // A faulty row is counted bad even outside the chosen rows, so --skip-bad-rows is needed for
      // it too.
      bad(row.line, ListErrorText(csvFile_, *row.fault));
      continue;
    }
    if (!rows_.Contains(row.line)) continue;
    // chosen counts every row in range, refused or not, so a list whose chosen rows all fail can
    // be told apart from one with no rows chosen.
    ++chosen;
    const EnvelopeFields rowFields = list_->Apply(*fields_, row);
    // A row's own word before the one for the whole list.
    auto layout = LayOutWritten(writing_, addressing_, rowFields, kWebAddress, notice_,
                                ListNameWord(list_->columns(), row).value_or(nameWord_));
    if (const auto* refusal = std::get_if<Refusal>(&layout)) {
      bad(row.line,
          DescribeRowRefusal(settingsFile_, csvFile_, list_->sheet(), list_->columns(), row, rowFields, *refusal));
      continue;
    }
    const EnvelopePage& page = std::get<EnvelopePage>(layout);
    if (!sheet) sheet.emplace(page.paperLength, page.paperWidth);
    if (*sheet != std::pair(page.paperLength, page.paperWidth)) {
      bad(row.line,
          DescribePlace(csvFile_, list_->sheet(), row.line, 0) + ": " +
              Utf8(QCoreApplication::translate(
                  "quillora-print", "the envelope size differs from the first row's; one list prints on one size")));
      continue;
    }
    // count_ is the number of pages Next will give.
    ++count_;
    // A postcode abroad has its country's own form.
    if (notes.warning && addressing_ == Addressing::kDomestic) {
      for (const AddressListError& warning : PostcodeWarnings(list_->columns(), row)) {
        notes.warning(DescribePlace(csvFile_, list_->sheet(), warning.line, warning.column) + ": " +
                      std::string(list_->columns()[warning.column - 1]->key) + ": " + warning.message);
      }
    }
    inspect(page, DescribePlace(csvFile_, list_->sheet(), row.line, 0));
  }
  // A read error ends the loop early, so it is reported before any conclusion about counts.
  if (list_->error()) return ListErrorText(csvFile_, *list_->error());
  // A named row past the end is an error: --rows 5-20 on a list whose last row is 12 gives "--rows
  // names row 20; the list's last row is 12".
  if (rows_.Highest() != RowRanges::kToTheEnd && rows_.Highest() > lastRow) {
    return csvFile_ + ": " +
           Utf8(QCoreApplication::translate("quillora-print", "--rows names row %1; the list's last row is %2")
                    .arg(QString::number(rows_.Highest()), QString::number(lastRow)));
  }
  // Without skipBadRows a single bad row stops everything; the message gives the bad count and the
  // good count that would print.
  if (!badLines_.empty() && !skipBadRows) {
    return csvFile_ + ": " +
           Utf8(QCoreApplication::translate(
                    "quillora-print",
                    "%1 rows cannot print, so nothing was printed; --skip-bad-rows prints the other %2")
                    .arg(QString::number(badLines_.size()), QString::number(count_)));
  }
  // Rows were chosen or found bad, yet none laid out.
  if (count_ == 0 && (chosen > 0 || !badLines_.empty())) {
    return csvFile_ + ": " + Utf8(QCoreApplication::translate("quillora-print", "none of the rows chosen can print"));
  }
  // Ranges that are not the default chose nothing.
  if (count_ == 0 && rows_ != RowRanges()) {
    return csvFile_ + ": " +
           Utf8(QCoreApplication::translate("quillora-print",
                                            "--rows %1 names no envelope of the list; its first row names the columns")
                    .arg(Q(rows_.Text())));
  }
  // The default ranges and still no envelope: the list holds no rows to print.
  if (count_ == 0) {
    return csvFile_ + ": " + Utf8(QCoreApplication::translate("quillora-print", "the address list has no envelopes"));
  }
  // The reader goes back to the start so that Next reads the rows again; a failure there is
  // reported as the list's fault.
  if (auto error = list_->Rewind()) return ListErrorText(csvFile_, *error);
  return std::nullopt;
}

}  // namespace quillora
