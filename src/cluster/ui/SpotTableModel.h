#pragma once
// The cluster table: one row per spotted call and frequency, coloured by its status.
#include "cluster/SpotData.h"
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

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TSpotRow> rows_;
  TStatusLooks looks_;
  QFont baseFont_;
  bool callOnly_ = false;
};
