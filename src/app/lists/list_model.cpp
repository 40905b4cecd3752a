#include "app/lists/list_model.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <utility>

#include "core/text/excerpt.h"
#include "platform/paint/warning_text.h"

namespace quillora {
namespace {

QString Chinese(const char* text) { return QString::fromUtf8(text); }
QString Shown(const Texts& text) { return QString::fromStdString(FromTexts(text)); }
QString FieldName(const FieldKey& field) { return QString::fromUtf8(field.name.data(), field.name.size()); }

// "收信人邮编“1O1”不是数字（信封格式有误）": the field as its label names
// it, the value and the prompt Print would show.
QString RefusalText(const ListRow& row) {
  if (!row.refusal) {
    return row.otherSize
               ? Chinese("第 %1 行：").arg(row.line) + Chinese("信封尺寸与第一个可打印的行不同，一个地址表只印一种尺寸")
               : QString();
  }
  const Refusal& refusal = *row.refusal;
  const FieldKey* field = FindField(refusal.field);
  const QString name = field ? FieldName(*field) : QString::fromUtf8(refusal.field.data(), refusal.field.size());
  const QString value =
      field ? Chinese("“") + QString::fromStdString(Excerpt(FromTexts(row.fields.*field->member))) + Chinese("”")
            : QString();
  QString fault;
  const bool empty = field && (row.fields.*field->member).empty();
  switch (empty ? Refusal::Fault::Empty : refusal.fault) {
    case Refusal::Fault::Empty: fault = Chinese("为空"); break;
    case Refusal::Fault::NotANumber: fault = value + Chinese("不是数字"); break;
    case Refusal::Fault::OutOfRange: fault = value + Chinese("超出范围"); break;
    case Refusal::Fault::TooLong: fault = value + Chinese("太长，无法打印"); break;
  }
  return Chinese("第 %1 行：").arg(row.line) + name + fault + Chinese("（") + Shown(refusal.message) + Chinese("）");
}

// A fault or warning of the list itself, at its row and, where it has one,
// its column: by the column's field, or by its number past the header's.
QString PlacedText(const AddressListError& error, const std::vector<const FieldKey*>& columns) {
  const QString message = QString::fromStdString(error.message);
  if (error.column == 0) {
    return QCoreApplication::translate("quillora-print", "row %1: %2").arg(QString::number(error.line), message);
  }
  const QString column = error.column <= columns.size()
                             ? FieldName(*columns[error.column - 1])
                             : QCoreApplication::translate("quillora-print", "column %1").arg(error.column);
  return QCoreApplication::translate("quillora-print", "row %1, %2: %3")
      .arg(QString::number(error.line), column, message);
}

QString OutcomeText(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kNone: return {};
    case RowOutcome::kPrinted: return QCoreApplication::translate("quillora-print", "printed");
    case RowOutcome::kFailed:
      return QCoreApplication::translate("quillora-print", "not printed; checked again for a second try");
    case RowOutcome::kUnknown:
      return QCoreApplication::translate("quillora-print",
                                         "unknown whether it printed: look at the printer before printing it again");
  }
  return {};
}

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::Reset(ListChoice choice) {
  beginResetModel();
  choice_ = std::move(choice);
  endResetModel();
}

void ListModel::Changed() {
  if (choice_.size() == 0) return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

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
  return parts.join(Chinese("；"));
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(choice_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kFirstValueColumn + static_cast<int>(choice_.columns().size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto at = static_cast<std::size_t>(index.row());
  const ListRow& row = choice_.row(at);
  const int column = index.column();
  const bool bad = !choice_.checkable(at);
  if (role == Qt::CheckStateRole && column == kLineColumn && !bad) {
    return choice_.checked(at) ? Qt::Checked : Qt::Unchecked;
  }
  if (role == Qt::BackgroundRole) {
    if (bad) return QBrush(QColor(255, 225, 225));
    if (choice_.outcome(at) == RowOutcome::kUnknown) return QBrush(QColor(255, 236, 190));
    if (column == kNoteColumn && (!row.warnings.empty() || !row.pageWarnings.empty())) {
      return QBrush(QColor(255, 248, 205));
    }
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (column == kLineColumn) return QString::number(row.line);
  if (column == kNoteColumn) return Note(at);
  const auto value = static_cast<std::size_t>(column - kFirstValueColumn);
  return value < row.values.size() ? Shown(row.values[value]) : QString();
}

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

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kLineColumn) return Chinese("行");
  if (section == kNoteColumn) return QCoreApplication::translate("quillora-print", "state or fault");
  const auto column = static_cast<std::size_t>(section - kFirstValueColumn);
  return column < choice_.columns().size() ? FieldName(*choice_.columns()[column]) : QVariant();
}

}  // namespace quillora
