#pragma once
// A Qt item model over a data set's view, for QTableView grids. Rows are read straight
// from the records on demand (nothing is copied), so a 100,000-record log scrolls as fast
// as the visible rows can be formatted. Edits go through the data set: Edit, set, Post;
// a failed post is cancelled and its message shown.
#include "table/TarnDataset.h"

#include <QAbstractTableModel>

#include <vector>

class TTarnTableModel : public QAbstractTableModel, private TTarnObserver {
  Q_OBJECT

 public:
  explicit TTarnTableModel(TTarnDataset* dataset, QObject* parent = nullptr);
  ~TTarnTableModel() override;

  TTarnDataset* Dataset() const { return dataset_; }
  // The data-set field shown in a column.
  TField* FieldOfColumn(int column) const;
  // Shows the visible fields again (after fields were added, hidden or relabelled).
  void ResetColumns();
  // With this on, a yes/no field shows a check mark for yes and nothing for no (centred)
  // instead of the words "True" and "False"; editing still takes the value.
  void SetBooleansAsCheckMarks(bool on);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The data set's current record moved to this row of the view.
  void CurrentRowChanged(int row);

 private:
  void DatasetReset() override;
  void RowChanged(int row) override;
  void RowAboutToBeInserted(int row) override;
  void RowInserted(int row) override;
  void RowAboutToBeRemoved(int row) override;
  void RowRemoved(int row) override;
  void CurrentChanged(int row) override { emit CurrentRowChanged(row); }
  void BuildColumns();

  TTarnDataset* dataset_;
  std::vector<QString> columns_;  // field names of the visible fields
  int rows_ = 0;                  // the row count the views were last told
  bool checkMarks_ = false;
};
