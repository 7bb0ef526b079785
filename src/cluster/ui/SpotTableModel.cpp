#include "cluster/ui/SpotTableModel.h"

#include "common/DateTime.h"
#include "qso/ui/WorkedConfirmedForm.h"

void TSpotTableModel::SetRows(std::vector<TSpotRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  SortSpotRows(rows_, order_.key, order_.ascending);
  endResetModel();
}

void TSpotTableModel::SortBy(TSpotSortKey key) {
  order_.Command(key);
  beginResetModel();
  SortSpotRows(rows_, order_.key, order_.ascending);
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int TSpotTableModel::ColumnOfKey(TSpotSortKey key) {
  switch (key) {
    case TSpotSortKey::Reception: return TimeSpot;
    case TSpotSortKey::DXCall: return DXCall;
    case TSpotSortKey::Freq: return Freq;
    case TSpotSortKey::SpoterCall: return SpoterCall;
    case TSpotSortKey::Info: return Info;
  }
  return -1;
}

bool TSpotTableModel::KeyOfColumn(int column, TSpotSortKey* key) {
  switch (column) {
    case DXCall: *key = TSpotSortKey::DXCall; return true;
    case TimeSpot: *key = TSpotSortKey::Reception; return true;
    case Freq: *key = TSpotSortKey::Freq; return true;
    case SpoterCall: *key = TSpotSortKey::SpoterCall; return true;
    case Info: *key = TSpotSortKey::Info; return true;
    default: return false;
  }
}

void TSpotTableModel::SetLooks(const TStatusLooks& looks, const QFont& baseFont) {
  beginResetModel();
  looks_ = looks;
  baseFont_ = baseFont;
  endResetModel();
}

void TSpotTableModel::SetHighlightCallOnly(bool on) {
  beginResetModel();
  callOnly_ = on;
  endResetModel();
}

int TSpotTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int TSpotTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TSpotTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  static const char* names[] = {"DXCall", "TimeSpot", "Freq", "SpoterCall", "Info", "LoTWUser"};
  const bool sorted = section == ColumnOfKey(order_.key);
  switch (role) {
    case Qt::DisplayRole: return QString::fromLatin1(names[section]);
    case Qt::BackgroundRole: return QColor(sorted ? Qt::blue : Qt::lightGray);
    case Qt::ForegroundRole: return QColor(sorted ? Qt::yellow : Qt::black);
    case Qt::FontRole: {
      QFont f = baseFont_;
      f.setBold(sorted);
      return f;
    }
    default: return {};
  }
}

QVariant TSpotTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const TSpotRow& r = rows_[size_t(index.row())];
  const int col = index.column();
  if (role == Qt::DisplayRole) {
    switch (col) {
      case DXCall: return r.DXCall;
      case TimeSpot: return ToQTime(TDateTime(r.TimeSpot)).toString(QStringLiteral("HH:mm"));
      case Freq: return QString::number(r.Freq / 1000, 'f', 4);
      case SpoterCall: return r.SpoterCall;
      case Info: return r.Info;
      default: return QString();
    }
  }
  if (col == LoTWUser || (callOnly_ && col != DXCall)) return {};
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) {
    const TStatusPaint p = PaintStatus(r.IsNewCountry, looks_, baseFont_);
    if (role == Qt::FontRole) return p.font;
    const QColor c = role == Qt::BackgroundRole ? p.background : p.text;
    return c.isValid() ? QVariant(c) : QVariant();
  }
  return {};
}
