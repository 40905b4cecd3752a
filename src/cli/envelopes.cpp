#include "cli/envelopes.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <utility>

#include "cli/messages/qt_text.h"
#include "core/base/build_info.h"
#include "core/base/exception.h"
#include "core/envelope/envelope_layout.h"
#include "core/text/excerpt.h"

namespace quillora {
namespace {

// "Postcode2Up: '1O1' is not a number (信封格式有误)": the field, its text and
// the message the window would show.
std::string DescribeRefusal(const Refusal& refusal, const EnvelopeFields& fields) {
  const QString prompt = Q(FromTexts(refusal.message));
  const QString key = Q(std::string(refusal.field));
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
  return Utf8(key + " (" + prompt + ")");
}

// A refused envelope of an address list, named by line and, where the list
// holds the field, by column; otherwise by the settings file.
std::string DescribeRowRefusal(const std::string& settingsFile, const std::string& csvFile,
                               const std::vector<const FieldKey*>& columns, const AddressList::Row& row,
                               const EnvelopeFields& fields, const Refusal& refusal) {
  const std::string what = DescribeRefusal(refusal, fields);
  const std::string where = csvFile + ":" + std::to_string(row.line);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (columns[c]->key == refusal.field) return where + ":" + std::to_string(c + 1) + ": " + what;
  }
  return where + ": " +
         Utf8(QCoreApplication::translate("quillora-print", "%1, from %2").arg(Q(what), Q(settingsFile)));
}

std::string ListErrorText(const std::string& file, const AddressListError& error) {
  return file + (error.line ? ":" + std::to_string(error.line) : std::string()) +
         (error.column ? ":" + std::to_string(error.column) : std::string()) + ": " + error.message;
}

}  // namespace

std::variant<Envelopes, std::string> Envelopes::Check(const std::string& settingsFile, const std::string& csvFile,
                                                      const EnvelopeFields& fields, const Inspector& inspect,
                                                      NoticeLine notice) {
  // The names as messages show them.
  const std::string settingsName = Excerpt(settingsFile, kNameChars), listName = Excerpt(csvFile, kNameChars);
  if (csvFile.empty()) {
    auto layout = LayOutEnvelope(fields, kWebAddress, notice);
    if (const auto* refusal = std::get_if<Refusal>(&layout)) {
      return settingsName + ": " + DescribeRefusal(*refusal, fields);
    }
    inspect(std::get<EnvelopePage>(layout), settingsName);
    return Envelopes(std::get<EnvelopePage>(std::move(layout)));
  }
  auto opened = AddressListReader::OpenFile(csvFile);
  if (const auto* error = std::get_if<AddressListError>(&opened)) return ListErrorText(listName, *error);
  Envelopes envelopes(std::get<AddressListReader>(std::move(opened)), settingsName, listName, fields);
  envelopes.notice_ = notice;
  if (auto refusal = envelopes.CheckRows(inspect)) return *refusal;
  return envelopes;
}

std::optional<EnvelopePage> Envelopes::Next() {
  if (!list_) return std::exchange(single_, std::nullopt);
  AddressList::Row row;
  if (!list_->Next(row)) {
    if (list_->error()) throw Exception(ListErrorText(csvFile_, *list_->error()));
    return std::nullopt;
  }
  auto layout = LayOutEnvelope(list_->Apply(*fields_, row), kWebAddress, notice_);
  if (std::holds_alternative<Refusal>(layout)) {
    throw Exception(csvFile_ + ":" + std::to_string(row.line) + ": " +
                    Utf8(QCoreApplication::translate("quillora-print", "the list changed while it was printed")));
  }
  return std::get<EnvelopePage>(std::move(layout));
}

Envelopes::Envelopes(EnvelopePage page) : single_(std::move(page)), count_(1) {}

Envelopes::Envelopes(AddressListReader list, std::string settingsFile, std::string csvFile,
                     const EnvelopeFields& fields)
    : list_(std::move(list)), settingsFile_(std::move(settingsFile)), csvFile_(std::move(csvFile)), fields_(&fields) {}

std::optional<std::string> Envelopes::CheckRows(const Inspector& inspect) {
  std::optional<std::pair<std::int16_t, std::int16_t>> sheet;
  for (AddressList::Row row; list_->Next(row); ++count_) {
    const EnvelopeFields rowFields = list_->Apply(*fields_, row);
    auto layout = LayOutEnvelope(rowFields, kWebAddress, notice_);
    if (const auto* refusal = std::get_if<Refusal>(&layout)) {
      return DescribeRowRefusal(settingsFile_, csvFile_, list_->columns(), row, rowFields, *refusal);
    }
    const EnvelopePage& page = std::get<EnvelopePage>(layout);
    inspect(page, csvFile_ + ":" + std::to_string(row.line));
    if (!sheet) sheet.emplace(page.paperLength, page.paperWidth);
    if (*sheet != std::pair(page.paperLength, page.paperWidth)) {
      return csvFile_ + ":" + std::to_string(row.line) + ": " +
             Utf8(QCoreApplication::translate(
                 "quillora-print", "the envelope size differs from the first row's; one list prints on one size"));
    }
  }
  if (list_->error()) return ListErrorText(csvFile_, *list_->error());
  if (count_ == 0) {
    return csvFile_ + ": " + Utf8(QCoreApplication::translate("quillora-print", "the address list has no envelopes"));
  }
  if (auto error = list_->Rewind()) return ListErrorText(csvFile_, *error);
  return std::nullopt;
}

}  // namespace quillora
