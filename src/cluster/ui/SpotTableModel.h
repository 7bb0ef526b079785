#pragma once
// The cluster table: one row per spotted call and frequency, coloured by its status, in
// the order last chosen (reception order at first). The sorted column's title is blue with
// bold yellow text.
#include "cluster/SpotData.h"
#include "cluster/SpotSort.h"
#include "qso/StatusLooks.h"

#include <QAbstractTableModel>
#include <QFont>

#include <vector>

class TSpotTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { DXCall, TimeSpot, Freq, SpoterCall, Info, LoTWUser, ColumnCount };

  explicit TSpotTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetRows(std::vector<TSpotRow> rows);
  const std::vector<TSpotRow>& Rows() const { return rows_; }
  void SetLooks(const TStatusLooks& looks, const QFont& baseFont);
  // Only the call cell takes the status look ("Highlight callsign cell only").
  void SetHighlightCallOnly(bool on);
  // A sort command (a column title or "Sort by"): the key, the direction flipped.
  void SortBy(TSpotSortKey key);
  const TSpotOrder& Order() const { return order_; }
  // The column a key sorts, -1 for none.
  static int ColumnOfKey(TSpotSortKey key);
  // The key of a column title; false for LoTWUser.
  static bool KeyOfColumn(int column, TSpotSortKey* key);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TSpotRow> rows_;
  TStatusLooks looks_;
  QFont baseFont_;
  bool callOnly_ = false;
  TSpotOrder order_;
};
