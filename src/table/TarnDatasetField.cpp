/*
 * Reads and writes field values of the dataset's active row, meaning the row that a TField
 * currently sees. CurrentActive picks that row: an override while one row is calculated or drawn,
 * otherwise the edit buffer during edit or insert, otherwise the current view record. Calculated
 * values are cached per row in separate vectors for the current row and for drawn rows.
 * CalculateFields installs the row's data as the override, so field reads inside lookups and
 * OnCalcFields see that row. Writes go to the edit buffer, followed by OnChange and a
 * recalculation.
 */
#include "table/TarnDatasetField.h"

#include "common/CodePage.h"
#include "common/FormatSettings.h"
#include "common/Numbers.h"
#include "common/ScopedRollback.h"
#include "table/TarnDataset.h"
#include "table/TarnDatasetInternal.h"
#include "table/TarnValues.h"

namespace {

// Example: format "0.00#" gives minDec 2 and maxDec 3, so 3.1 becomes "3.100" and then "3.10".
// With "0.##", 2 becomes "2.00", both zeros are dropped, then the dot, giving "2".
QString FloatDisplay(double v, const QString& format) {
  if (format.isEmpty()) return FormatDisplayFloat(v);
  // "0.00#" style: zeros after the point are kept, '#' only when needed.
  const qsizetype dot = format.indexOf(QLatin1Char('.'));
  int minDec = 0, maxDec = 0;
  if (dot >= 0) {
    for (qsizetype i = dot + 1; i < format.size(); ++i) {
      if (format[i] == QLatin1Char('0')) {
        ++minDec;
        ++maxDec;
      } else if (format[i] == QLatin1Char('#')) {
        ++maxDec;
      }
    }
  }
  QString s = QString::number(v, 'f', maxDec);
  if (maxDec > minDec && s.contains(QLatin1Char('.'))) {
    int removable = maxDec - minDec;
    while (removable-- > 0 && s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // The point is swapped for the configured separator only at the end, so the trimming above can
  // rely on '.'.
  s.replace(QLatin1Char('.'), DecimalSeparator());
  return s;
}

}  // namespace

const TTarnField* TField::StoreField() const {
  // Null for calculated or lookup fields and for a dataset without a cursor.
  if (storeIndex_ < 0 || !dataset_->cursor_) return nullptr;
  return &dataset_->cursor_->fields[storeIndex_];
}

bool TField::IsNull() const {
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}

QVariant TField::Value() const { return dataset_->ReadValue(*this); }

// Also yields null when there is no active row, which makes the fast readers below fall back to
// Value().
const TTarnRecordData* TField::RowData(const TTarnField** slot) const {
  if (role_ != TFieldRole::Data) return nullptr;
  *slot = StoreField();
  if (!*slot) return nullptr;
  return dataset_->CurrentActive().data;
}

void TField::SetValue(const QVariant& v) { dataset_->WriteValue(*this, v); }

QString TField::AsString() const {
  // Text and the plain numbers are read straight from the row's bytes: an export reads
  // some fifty fields per contact, and the way through QVariant copies each value twice.
  const TTarnField* slot = nullptr;
  if (IsTextKind(kind_) || kind_ == TTarnFieldKind::Memo || kind_ == TTarnFieldKind::FmtMemo) {
    if (const TTarnRecordData* d = RowData(&slot)) {
      // Empty bytes give a null QString without decoding.
      const QByteArrayView b = d->BytesView(*slot);
      return b.isEmpty() ? QString() : DecodeLegacy(b.data(), b.size());
    }
  }
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return QString();
  switch (kind_) {
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: return FormatFloat(v.toDouble());
    case TTarnFieldKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TTarnFieldKind::Date: return v.toDate().toString(ShortDateFormat());
    case TTarnFieldKind::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TTarnFieldKind::DateTime: {
      const QDateTime dt = v.toDateTime().toUTC();
      return dt.date().toString(ShortDateFormat()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
  }
}

// Empty text clears a non-text field to null, while a text field stores an empty string.
void TField::SetAsString(const QString& text) { SetValue(text.isEmpty() && !IsTextKind(kind_) ? QVariant() : QVariant(text)); }

int TField::AsInteger() const {
  const TTarnField* slot = nullptr;
  if (kind_ == TTarnFieldKind::SmallInt || kind_ == TTarnFieldKind::Integer || kind_ == TTarnFieldKind::AutoInc) {
    // SmallInt is read as 16 bits, and Integer and AutoInc as 32 bits.
    if (const TTarnRecordData* d = RowData(&slot))
      return kind_ == TTarnFieldKind::SmallInt ? d->GetInt16(*slot) : d->GetInt32(*slot);
  }
  return Value().toInt();
}
qint64 TField::AsLargeInt() const { return Value().toLongLong(); }
double TField::AsFloat() const {
  const TTarnField* slot = nullptr;
  if (kind_ == TTarnFieldKind::Double || kind_ == TTarnFieldKind::Currency) {
    if (const TTarnRecordData* d = RowData(&slot)) return d->GetDouble(*slot);
  }
  const QVariant v = Value();
  // Date and time kinds are converted through AsDateTime to TDateTime's numeric value.
  if (kind_ == TTarnFieldKind::DateTime || kind_ == TTarnFieldKind::Date || kind_ == TTarnFieldKind::Time)
    return AsDateTime().value;
  return v.toDouble();
}
bool TField::AsBoolean() const {
  const TTarnField* slot = nullptr;
  if (kind_ == TTarnFieldKind::Boolean) {
    // Booleans are stored in 16 bits, and any non-zero value reads as true.
    if (const TTarnRecordData* d = RowData(&slot)) return d->GetInt16(*slot) != 0;
  }
  return Value().toBool();
}

// A null value gives a default TDateTime; kinds other than date and time are read as a number.
TDateTime TField::AsDateTime() const {
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return TDateTime();
  switch (kind_) {
    case TTarnFieldKind::Date: return FromQDate(v.toDate());
    case TTarnFieldKind::Time: return FromQTime(v.toTime());
    case TTarnFieldKind::DateTime: return FromQDateTime(v.toDateTime());
    default: return TDateTime(v.toDouble());
  }
}

void TField::SetAsDateTime(TDateTime v) {
  switch (kind_) {
    case TTarnFieldKind::Date: SetValue(ToQDate(v)); break;
    case TTarnFieldKind::Time: SetValue(ToQTime(v)); break;
    case TTarnFieldKind::DateTime: SetValue(ToQDateTime(v)); break;
    default: SetValue(v.value); break;
  }
}

// A field without stored bytes gives its text as UTF-8; a stored field gives its raw bytes, or
// empty bytes with no active row.
QByteArray TField::AsBytes() const {
  const TTarnField* sf = StoreField();
  if (!sf) return AsString().toUtf8();
  const auto a = dataset_->CurrentActive();
  return a.data ? a.data->GetBytes(*sf) : QByteArray();
}

QString TField::DisplayText() const {
  QString text;
  if (OnGetText) {
    // The true flag asks the handler for display text; Text() passes false.
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return QString();
  switch (kind_) {
    case TTarnFieldKind::Double:
    // DisplayFormat applies only here, while AsString uses FormatFloat.
    case TTarnFieldKind::Currency: return FloatDisplay(v.toDouble(), DisplayFormat);
    case TTarnFieldKind::Date: return v.toDate().toString(ShortDateFormat());
    case TTarnFieldKind::Time: return v.toTime().toString(TimeFormat());
    case TTarnFieldKind::DateTime: {
      const QDateTime dt = v.toDateTime().toUTC();
      return dt.date().toString(ShortDateFormat()) + QLatin1Char(' ') + dt.time().toString(TimeFormat());
    }
    case TTarnFieldKind::Memo:
    // Memos show only their first line.
    case TTarnFieldKind::FmtMemo: return v.toString().section(QLatin1Char('\n'), 0, 0);
    case TTarnFieldKind::Blob: return QStringLiteral("(BLOB)");
    case TTarnFieldKind::Graphic: return QStringLiteral("(GRAPHIC)");
    default: return AsString();
  }
}

QString TField::Text() const {
  if (OnGetText) {
    QString text;
    OnGetText(const_cast<TField&>(*this), text, false);
    return text;
  }
  return AsString();
}

void TField::SetText(const QString& text) {
  if (OnSetText) {
    OnSetText(*this, text);
  } else {
    SetAsString(text);
  }
}

// ---------------------------------------------------------------- TTarnDataset: field values

const TTarnRecordData* TTarnDataset::ActiveRecordData() const {
  // CurrentActive() without the calculated fields: a reader of stored bytes does not need
  // the row's look-ups worked out.
  if (activeOverride_) return activeOverride_->data;
  // During edit or insert the buffer is the active row even if it has not been created.
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return editBuffer_ ? &*editBuffer_ : nullptr;
  if (current_ < 0 || static_cast<size_t>(current_) >= view_.size()) return nullptr;
  return view_[static_cast<size_t>(current_)]->data.get();
}

TTarnDataset::TActiveBuffer TTarnDataset::CurrentActive() const {
  if (activeOverride_) return *activeOverride_;
  auto* self = const_cast<TTarnDataset*>(this);
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
    return TActiveBuffer{editBuffer_ ? &*editBuffer_ : nullptr, &self->editCalc_};
  if (current_ < 0 || static_cast<size_t>(current_) >= view_.size()) return TActiveBuffer{nullptr, &self->currentCalc_};
  // Calculated values are cached for currentCalcRow_. Code that changes the row or its data sets
  // that to -1 to force a recalculation, and const_cast is needed because this cache fills on
  // read.
  if (!extraFields_.empty() && currentCalcRow_ != current_) {
    self->CalculateFields(view_[static_cast<size_t>(current_)]->data.get(), &self->currentCalc_, current_);
    self->currentCalcRow_ = current_;
  }
  return TActiveBuffer{view_[static_cast<size_t>(current_)]->data.get(), &self->currentCalc_};
}

void TTarnDataset::CalculateFields(const TTarnRecordData* data, std::vector<QVariant>* calc, int row) {
  // The vector is cleared first, so a null row leaves every calculated value null.
  calc->assign(extraFields_.size(), QVariant());
  if (!data) return;
  // Lookups run before OnCalcFields, so the handler can read lookup results. TScopedValue restores
  // the override, the row and the state on exit, even when a handler throws.
  const TScopedValue<std::optional<TActiveBuffer>> active(activeOverride_, TActiveBuffer{data, calc});
  for (const auto& f : extraFields_) {
    if (f->role_ != TFieldRole::Lookup || !f->LookupDataSet || !f->LookupDataSet->Active()) continue;
    QVariantList keys;
    for (const QString& k : SplitNames(f->KeyFields)) {
      const int idx = cursor_->fields.IndexOf(k);
      keys << (idx >= 0 ? ReadStoredValue(cursor_->fields[idx], *data) : QVariant());
    }
    (*calc)[static_cast<size_t>(f->calcIndex_)] =
        f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
  }
  const TScopedValue calcRow(calcRow_, row);
  if (OnCalcFields && AutoCalcFields) {
    // The CalcFields state is what lets WriteValue store calculated values from inside the
    // handler.
    const TScopedValue calculating(state_, TDataSetState::CalcFields);
    OnCalcFields(*this);
  }
}

QVariant TTarnDataset::ReadValue(const TField& f) const {
  const TActiveBuffer a = CurrentActive();
  if (f.role_ == TFieldRole::Data) {
    if (!a.data || f.storeIndex_ < 0) return QVariant();
    return ReadStoredValue(cursor_->fields[f.storeIndex_], *a.data);
  }
  // A calculated field outside the vector reads as null.
  if (!a.calc || static_cast<size_t>(f.calcIndex_) >= a.calc->size()) return QVariant();
  return (*a.calc)[static_cast<size_t>(f.calcIndex_)];
}

void TTarnDataset::WriteValue(TField& f, const QVariant& v) {
  if (f.role_ != TFieldRole::Data) {
    if (state_ != TDataSetState::CalcFields && state_ != TDataSetState::Filter)
      throw ETarnError(QStringLiteral("Cannot edit CalcFields"));
    const TActiveBuffer a = CurrentActive();
    if (a.calc) {
      // The vector is grown to cover every extra field before the write.
      if (a.calc->size() < extraFields_.size()) a.calc->resize(extraFields_.size());
      (*a.calc)[static_cast<size_t>(f.calcIndex_)] = v;
    }
    return;
  }
  // AutoInc writes are ignored without an error.
  if (f.kind_ == TTarnFieldKind::AutoInc) return;  // numbered by the engine
  if (f.ReadOnly) throw ETarnError(QStringLiteral("Field '%1' is read only!").arg(f.name_));
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
    throw ETarnError(QStringLiteral("Table is not in edit or insert mode"));
  StoreValue(cursor_->fields[f.storeIndex_], *editBuffer_, v);
  if (f.OnChange) f.OnChange(f);
  // Recalculation follows each write, so lookups keyed on the changed field update at once.
  if (!extraFields_.empty() && AutoCalcFields)
    CalculateFields(&*editBuffer_, &editCalc_, state_ == TDataSetState::Insert ? RecordCount() : current_);
}

QVariant TTarnDataset::ValueAt(int row, const TField* field) {
  // The row being edited is read through its buffer; other rows read stored bytes directly.
  if (row == current_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return field->Value();
  const TTarnRecordData* data = view_[static_cast<size_t>(row)]->data.get();
  if (field->role_ == TFieldRole::Data) return ReadStoredValue(cursor_->fields[field->storeIndex_], *data);
  // Drawn rows use displayCalc_, so drawing other rows does not disturb the current row's cache.
  if (displayCalcRow_ != row) {
    CalculateFields(data, &displayCalc_, row);
    displayCalcRow_ = row;
  }
  const auto idx = static_cast<size_t>(field->calcIndex_);
  return idx < displayCalc_.size() ? displayCalc_[idx] : QVariant();
}

QString TTarnDataset::DisplayTextAt(int row, const TField* field) {
  if (row == current_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return field->DisplayText();
  const TTarnRecordData* data = view_[static_cast<size_t>(row)]->data.get();
  if (!extraFields_.empty() && displayCalcRow_ != row) {
    CalculateFields(data, &displayCalc_, row);
    displayCalcRow_ = row;
  }
  // The override makes DisplayText and any OnGetText handler see this row instead of the current
  // one.
  const TScopedValue<std::optional<TActiveBuffer>> active(activeOverride_, TActiveBuffer{data, &displayCalc_});
  return field->DisplayText();
}
