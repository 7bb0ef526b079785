#include "cluster/ui/SpotTableModel.h"

#include "common/DateTime.h"
#include "qso/ui/WorkedConfirmedForm.h"

void TSpotTableModel::SetRows(std::vector<TSpotRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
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
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* names[] = {"DXCall", "TimeSpot", "Freq", "SpoterCall", "Info", "LoTWUser"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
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
