/*
 * Presents a TTarnDataset as a QAbstractTableModel, one column per visible field and one row per
 * record. The model registers as the dataset's observer and turns its notifications into Qt's
 * reset, insert, remove and dataChanged signals, keeping rows_ equal to the count last reported to
 * views. Columns are held by field name and resolved again on each call. Edits move to the record,
 * then Edit, set and Post, cancelling on failure. The destructor unregisters from the dataset, so
 * the dataset must outlive the model.
 */
#include "table/TarnModel.h"

#include "common/Messages.h"

TTarnTableModel::TTarnTableModel(TTarnDataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset) {
  dataset_->AddObserver(this);
  BuildColumns();
  // An inactive dataset shows no rows and, through BuildColumns, no columns.
  rows_ = dataset_->Active() ? dataset_->RecordCount() : 0;
}

TTarnTableModel::~TTarnTableModel() { dataset_->RemoveObserver(this); }

void TTarnTableModel::BuildColumns() {
  columns_.clear();
  if (!dataset_->Active()) return;
  for (int i = 0; i < dataset_->FieldCount(); ++i) {
    const TField* f = dataset_->Fields(i);
    if (f->Visible) columns_.push_back(f->FieldName());
  }
}

void TTarnTableModel::ResetColumns() {
  beginResetModel();
  BuildColumns();
  rows_ = dataset_->Active() ? dataset_->RecordCount() : 0;
  endResetModel();
}

void TTarnTableModel::SetBooleansAsCheckMarks(bool on) {
  if (checkMarks_ == on) return;
  checkMarks_ = on;
  // Signals every cell, since the display text and alignment of Boolean columns both change.
  if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

TField* TTarnTableModel::FieldOfColumn(int column) const {
  if (column < 0 || static_cast<size_t>(column) >= columns_.size()) return nullptr;
  // Looked up by name each time, so a field that has since gone yields nullptr and the callers
  // return empty results.
  return dataset_->FindField(columns_[static_cast<size_t>(column)]);
}

int TTarnTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TTarnTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TTarnTableModel::data(const QModelIndex& index, int role) const {
  // A row at or past the live record count gives an empty value even while rows_ is still larger.
  if (!index.isValid() || !dataset_->Active() || index.row() >= dataset_->RecordCount()) return QVariant();
  TField* f = FieldOfColumn(index.column());
  if (!f) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      if (checkMarks_ && f->DataType() == TTarnFieldKind::Boolean)
        return dataset_->ValueAt(index.row(), f).toBool() ? QStringLiteral("\u2713") : QString();
      return dataset_->DisplayTextAt(index.row(), f);
    case Qt::EditRole: {
      const QVariant v = dataset_->ValueAt(index.row(), f);
      if (f->DataType() == TTarnFieldKind::Boolean) return v.toBool();
      return v;
    }
    case Qt::TextAlignmentRole:
      if (checkMarks_ && f->DataType() == TTarnFieldKind::Boolean) return int(Qt::AlignCenter);
      switch (f->Alignment) {
        case TAlignment::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case TAlignment::Center: return int(Qt::AlignCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    default:
      return QVariant();
  }
}

bool TTarnTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !dataset_->Active()) return false;
  TField* f = FieldOfColumn(index.column());
  if (!f) return false;
  try {
    // Rows are 0-based and record numbers 1-based: row 0 is record 1.
    dataset_->SetRecNo(index.row() + 1);
    dataset_->Edit();
    // String values go through the field's text conversion, as typed in an editor; other variants
    // are set directly.
    if (value.typeId() == QMetaType::QString) {
      f->SetText(value.toString());
    } else {
      f->SetValue(value);
    }
    dataset_->Post();
    return true;
  } catch (const ETarnError& e) {
    dataset_->Cancel();
    ShowMessage(e.Message(), QStringLiteral("Error"));
  } catch (const ETarnAbort&) {
    dataset_->Cancel();
  }
  return false;
}

QVariant TTarnTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  // Row headers are numbered from 1.
  if (orientation == Qt::Vertical) return section + 1;
  const TField* f = FieldOfColumn(section);
  return f ? f->DisplayName() : QVariant();
}

Qt::ItemFlags TTarnTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags fl = QAbstractTableModel::flags(index);
  const TField* f = FieldOfColumn(index.column());
  // Editable only when neither the field nor the dataset is read-only, the field has the data role
  // and it is not an auto-increment field.
  if (f && !f->ReadOnly && !dataset_->ReadOnly && f->Role() == TFieldRole::Data &&
      f->DataType() != TTarnFieldKind::AutoInc)
    fl |= Qt::ItemIsEditable;
  return fl;
}

void TTarnTableModel::DatasetReset() {
  beginResetModel();
  BuildColumns();
  rows_ = dataset_->Active() ? dataset_->RecordCount() : 0;
  endResetModel();
}

void TTarnTableModel::RowChanged(int row) {
  if (row < 0 || row >= rows_) return;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// This begin call is paired with endInsertRows in RowInserted, which re-reads rows_ from the
// dataset before ending; removal pairs the same way.
void TTarnTableModel::RowAboutToBeInserted(int row) { beginInsertRows(QModelIndex(), row, row); }

void TTarnTableModel::RowInserted(int) {
  rows_ = dataset_->RecordCount();
  endInsertRows();
}

void TTarnTableModel::RowAboutToBeRemoved(int row) { beginRemoveRows(QModelIndex(), row, row); }

void TTarnTableModel::RowRemoved(int) {
  rows_ = dataset_->RecordCount();
  endRemoveRows();
}
