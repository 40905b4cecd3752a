/*
 * Presents a ListChoice as a table with one row per list row. Column 0 holds the row's number and,
 * for rows that can print, a check box. Column 1 holds the note, and each later column holds the
 * value of one recognised field from choice_.columns(). Each change is made on the ListChoice
 * first and then announced with dataChanged, for the whole table on bulk changes and for one cell
 * when a single check changes. Reset swaps in a new choice, and every index is given up.
 */
#include "app/lists/list_model.h"

#include <QBrush>
#include <QColor>
#include <utility>

#include "app/window_text.h"
#include "core/text/excerpt.h"
#include "platform/paint/warning_text.h"

namespace quillora {
namespace {

QString Shown(const Texts& text) { return QString::fromStdString(FromTexts(text)); }
QString FieldName(const FieldKey& field) { return QString::fromUtf8(field.name.data(), field.name.size()); }

// "收信人邮编“1O1”不是数字（信封格式有误）": the field as its label names
// it, the value and the prompt Print would show.
QString RefusalText(const ListRow& row) {
  const std::string line = std::to_string(row.line);
  if (!row.refusal) {
    return row.otherSize ? WindowText(
                               "row %1: the envelope's size differs from the first printable row's; a list prints "
                               "one size only",
                               {line})
                         : QString();
  }
  const Refusal& refusal = *row.refusal;
  // An unknown field name is shown raw, with no value. A known one reads its value through the
  // FieldKey's member pointer into row.fields.
  const FieldKey* field = FindField(refusal.field);
  const QString name = field ? FieldName(*field) : QString::fromUtf8(refusal.field.data(), refusal.field.size());
  const QString value = field ? WindowText("\"%1\"", {Excerpt(FromTexts(row.fields.*field->member))}) : QString();
  QString fault;
  const bool empty = field && (row.fields.*field->member).empty();
  // An empty value takes the place of the refusal's own fault, so the row says "is empty" rather
  // than, say, "is not a number".
  switch (empty ? Refusal::Fault::Empty : refusal.fault) {
    case Refusal::Fault::Empty: fault = WindowText("%1 is empty", {name}); break;
    case Refusal::Fault::NotANumber: fault = WindowText("%1 %2 is not a number", {name, value}); break;
    case Refusal::Fault::OutOfRange: fault = WindowText("%1 %2 is out of range", {name, value}); break;
    case Refusal::Fault::TooLong: fault = WindowText("%1 %2 is too long to print", {name, value}); break;
  }
  return WindowText("row %1: %2",
                    {QString::fromStdString(line), WindowText("%1 (%2)", {fault, Shown(refusal.message)})});
}

// A fault or warning of the list itself, at its row and, where it has one,
// its column: by the column's field, or by its number past the header's.
QString PlacedText(const AddressListError& error, const std::vector<const FieldKey*>& columns) {
  const QString message = QString::fromStdString(error.message);
  if (error.column == 0) {
    return WindowText("row %1: %2", {QString::number(error.line), message});
  }
  const QString column = error.column <= columns.size() ? FieldName(*columns[error.column - 1])
                                                        : WindowText("column %1", {std::to_string(error.column)});
  return WindowText("row %1, %2: %3", {QString::number(error.line), column, message});
}

// kNone gives an empty string, which Note leaves out.
QString OutcomeText(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kNone: return {};
    case RowOutcome::kPrinted: return WindowText("printed");
    case RowOutcome::kFailed: return WindowText("not printed; checked again for a second try");
    case RowOutcome::kUnknown:
      return WindowText("unknown whether it printed: look at the printer before printing it again");
  }
  return {};
}

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Wrapping the swap in begin/endResetModel makes views throw away every index and selection into
// the old choice.
void ListModel::Reset(ListChoice choice) {
  beginResetModel();
  choice_ = std::move(choice);
  endResetModel();
}

// An empty choice returns early, because index(-1, -1) would not be a valid range. All roles are
// announced, since checks, outcomes and backgrounds may all have changed.
void ListModel::Changed() {
  if (choice_.size() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Announces nothing when ListChoice reports that the check did not change, for example on a row
// that cannot print; otherwise only the line cell's check role.
void ListModel::SetChecked(std::size_t row, bool checked) {
  if (!choice_.SetChecked(row, checked)) return;
  const int at = static_cast<int>(row);
  emit dataChanged(index(at, kLineColumn), index(at, kLineColumn), {Qt::CheckStateRole});
}

void ListModel::CheckAll() {
  choice_.CheckAll();
  Changed();
}

void ListModel::CheckNone() {
  choice_.CheckNone();
  Changed();
}

void ListModel::Invert() {
  choice_.Invert();
  Changed();
}

ListChoice::RangeLeftovers ListModel::CheckRanges(const RowRanges& ranges) {
  auto leftovers = choice_.CheckRanges(ranges);
  Changed();
  return leftovers;
}

void ListModel::Mark(const std::vector<std::size_t>& rows, RowOutcome outcome) {
  choice_.Mark(rows, outcome);
  Changed();
}

// The parts come in a fixed order: the list fault, the refusal, the print outcome, the list
// warnings and then the envelope warnings, joined by "; ".
QString ListModel::Note(std::size_t at) const {
  const ListRow& row = choice_.row(at);
  QStringList parts;
  if (row.fault) parts << PlacedText(*row.fault, choice_.columns());
  if (const QString refusal = RefusalText(row); !refusal.isEmpty()) parts << refusal;
  if (const QString outcome = OutcomeText(choice_.outcome(at)); !outcome.isEmpty()) parts << outcome;
  for (const AddressListError& warning : row.warnings) parts << PlacedText(warning, choice_.columns());
  for (const ItemWarning& warning : row.pageWarnings) {
    parts << QString::fromStdString(DescribeWarning(warning, ItemNaming::kByLabel));
  }
  return parts.join(WindowText("; "));
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(choice_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstValueColumn + static_cast<int>(choice_.columns().size());
}

// Each role is answered from the ListChoice on demand; nothing is cached.
QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto at = static_cast<std::size_t>(index.row());
  const ListRow& row = choice_.row(at);
  const int column = index.column();
  const bool bad = !choice_.checkable(at);
  // A row that cannot print returns no check state, which is why it shows no check box at all.
  if (role == Qt::CheckStateRole && column == kLineColumn && !bad) {
    return choice_.checked(at) ? Qt::Checked : Qt::Unchecked;
  }
  // The first match wins: pink for a row that cannot print, then amber for an unknown outcome.
  // Pale yellow marks only the note cell of a row that has warnings.
  if (role == Qt::BackgroundRole) {
    if (bad) return QBrush(QColor(255, 225, 225));
    if (choice_.outcome(at) == RowOutcome::kUnknown) return QBrush(QColor(255, 236, 190));
    if (column == kNoteColumn && (!row.warnings.empty() || !row.pageWarnings.empty())) {
      return QBrush(QColor(255, 248, 205));
    }
    return {};
  }
  // The tool tip gives the same text as the cell, so an elided note can still be read whole.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (column == kLineColumn) return QString::number(row.line);
  if (column == kNoteColumn) return Note(at);
  const auto value = static_cast<std::size_t>(column - kFirstValueColumn);
  // A row with fewer values than there are columns shows empty cells past its last value.
  return value < row.values.size() ? Shown(row.values[value]) : QString();
}

// Only the check of the line column can be set, and never on a row that cannot print.
bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != kLineColumn) return false;
  const auto at = static_cast<std::size_t>(index.row());
  if (!choice_.checkable(at)) return false;
  SetChecked(at, value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == kLineColumn && choice_.checkable(static_cast<std::size_t>(index.row()))) {
    flags |= Qt::ItemIsUserCheckable;
  }
  return flags;
}

// Value headers are the recognised fields' names, in the same order as row.values.
QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kLineColumn) return WindowText("Row");
  if (section == kNoteColumn) return WindowText("state or fault");
  const auto column = static_cast<std::size_t>(section - kFirstValueColumn);
  return column < choice_.columns().size() ? FieldName(*choice_.columns()[column]) : QVariant();
}

}  // namespace quillora
