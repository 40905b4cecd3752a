#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "core/lists/list_choice.h"

namespace quillora {

// The list window's rows for its table: the row's number with its check
// box, what is wrong with it or became of it, then the values of the
// recognised columns. A row that cannot print has no check box.
class ListModel : public QAbstractTableModel {
 public:
  static constexpr int kLineColumn = 0;
  static constexpr int kNoteColumn = 1;
  static constexpr int kFirstValueColumn = 2;

  explicit ListModel(QObject* parent = nullptr);

  void Reset(ListChoice choice);
  const ListChoice& choice() const { return choice_; }

  // The changes of the choice, told to the table.
  void SetChecked(std::size_t row, bool checked);
  void CheckAll();
  void CheckNone();
  void Invert();
  ListChoice::RangeLeftovers CheckRanges(const RowRanges& ranges);
  void Mark(const std::vector<std::size_t>& rows, RowOutcome outcome);

  // What the note column says of the row: why it cannot print, or what
  // became of it, and each warning.
  QString Note(std::size_t row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void Changed();

  ListChoice choice_;
};

}  // namespace quillora
