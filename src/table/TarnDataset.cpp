#include "table/TarnDataset.h"

#include "common/CodePage.h"
#include "common/DataFolder.h"
#include "common/FormatSettings.h"
#include "common/Messages.h"
#include "common/Numbers.h"
#include "common/ScopedRollback.h"
#include "table/TableImage.h"
#include "table/TableText.h"
#include "table/TarnSession.h"
#include "table/TarnDatasetCompare.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

const QString kClosed = QStringLiteral("Cannot do this operation on closed dataset");

QStringList SplitNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
}

double DayNumberToDays(qint32 day) { return static_cast<double>(day) - kDateDelta; }

QDate DateFromDayNumber(qint32 day) { return ToQDate(TDateTime(DayNumberToDays(day))); }

qint32 DayNumberFromDate(const QDate& d) { return static_cast<qint32>(FromQDate(d).value) + kDateDelta; }

QDateTime DateTimeFromStored(double v) {
  const double days = std::floor(v / kMSecsPerDay);
  const int ms = static_cast<int>(v - days * kMSecsPerDay);
  return QDateTime(DateFromDayNumber(static_cast<qint32>(days)), QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
}

double StoredFromDateTime(const QDateTime& in) {
  const QDateTime dt = in.toUTC();
  return static_cast<double>(DayNumberFromDate(dt.date())) * kMSecsPerDay + dt.time().msecsSinceStartOfDay();
}

QVariant ReadStoredValue(const TTarnField& f, const TTarnRecordData& d) {
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: return static_cast<int>(d.GetInt16(f));
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: return static_cast<int>(d.GetInt32(f));
    case TTarnFieldKind::Int64: {
      const qint64 v = d.GetInt64(f);
      return v == 0 ? QVariant() : QVariant(static_cast<qlonglong>(v));
    }
    case TTarnFieldKind::Boolean: return d.GetInt16(f) != 0;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: return d.GetDouble(f);
    case TTarnFieldKind::Date: {
      const qint32 day = d.GetInt32(f);
      return day == 0 ? QVariant() : QVariant(DateFromDayNumber(day));
    }
    case TTarnFieldKind::Time: return QTime::fromMSecsSinceStartOfDay(d.GetInt32(f));
    case TTarnFieldKind::DateTime: {
      const double v = d.GetDouble(f);
      return v == 0 ? QVariant() : QVariant(DateTimeFromStored(v));
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo: {
      const QByteArray b = d.GetBytes(f);
      return b.isEmpty() ? QVariant() : QVariant(DecodeLegacy(b));
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: {
      const QByteArray b = d.GetBytes(f);
      return b.isEmpty() ? QVariant() : QVariant(b);
    }
    default: return QVariant();
  }
}

[[noreturn]] void NotValid(const QVariant& v, const char* what) {
  throw ETarnError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

// Stores a value into a record's slot, converting it to the field's kind.
void StoreValue(const TTarnField& f, TTarnRecordData& d, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    d.Clear(f);
    return;
  }
  const bool isText = v.typeId() == QMetaType::QString;
  const QString text = isText ? v.toString().trimmed() : QString();
  if (isText && text.isEmpty() && !IsTextKind(f.kind) && f.kind != TTarnFieldKind::Memo && f.kind != TTarnFieldKind::FmtMemo) {
    d.Clear(f);
    return;
  }
  bool ok = true;
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: {
      const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
      if (!ok) NotValid(v, "integer");
      if (i < -32768 || i > 32767)
        throw ETarnError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is -32768 to 32767")
                             .arg(i).arg(f.name));
      d.SetInt16(f, static_cast<qint16>(i));
      break;
    }
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: {
      const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
      if (!ok) NotValid(v, "integer");
      d.SetInt32(f, i);
      break;
    }
    case TTarnFieldKind::Int64: {
      const qlonglong i = isText ? text.toLongLong(&ok) : v.toLongLong(&ok);
      if (!ok) NotValid(v, "integer");
      d.SetInt64(f, i);
      break;
    }
    case TTarnFieldKind::Boolean: {
      bool b;
      if (isText) {
        const QString u = text.toUpper();
        if (u == QLatin1String("TRUE") || u == QLatin1String("YES") || u == QLatin1String("T") || u == QLatin1String("1")) {
          b = true;
        } else if (u == QLatin1String("FALSE") || u == QLatin1String("NO") || u == QLatin1String("F") ||
                   u == QLatin1String("0")) {
          b = false;
        } else {
          NotValid(v, "boolean");
        }
      } else {
        b = v.toBool();
      }
      d.SetInt16(f, b ? kBooleanTrue : 0);
      break;
    }
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: {
      double x = 0;
      if (isText) {
        QString t = text;
        t.replace(DecimalSeparator(), QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        ok = TryStrToFloat(t, &x);
      } else {
        x = v.toDouble(&ok);
      }
      if (!ok || !std::isfinite(x)) NotValid(v, "floating point");
      d.SetDouble(f, x);
      break;
    }
    case TTarnFieldKind::Date: {
      QDate date;
      if (v.typeId() == QMetaType::QDate) {
        date = v.toDate();
      } else if (v.typeId() == QMetaType::QDateTime) {
        date = v.toDateTime().toUTC().date();
      } else if (isText) {
        date = ParseShortDate(text);
        if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate);
      }
      if (!date.isValid()) NotValid(v, "date");
      d.SetInt32(f, DayNumberFromDate(date));
      break;
    }
    case TTarnFieldKind::Time: {
      QTime t;
      if (v.typeId() == QMetaType::QTime) {
        t = v.toTime();
      } else if (v.typeId() == QMetaType::QDateTime) {
        t = v.toDateTime().toUTC().time();
      } else if (isText) {
        t = ParseTime(text);
      }
      if (!t.isValid()) NotValid(v, "time");
      d.SetInt32(f, t.msecsSinceStartOfDay());
      break;
    }
    case TTarnFieldKind::DateTime: {
      QDateTime dt;
      if (v.typeId() == QMetaType::QDateTime) {
        dt = v.toDateTime();
      } else if (v.typeId() == QMetaType::QDate) {
        dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
      } else if (isText) {
        const qsizetype sp = text.indexOf(QLatin1Char(' '));
        const QDate date = ParseShortDate(sp < 0 ? text : text.left(sp));
        const QTime time = sp < 0 ? QTime(0, 0) : ParseTime(text.mid(sp + 1));
        if (date.isValid() && time.isValid()) dt = QDateTime(date, time, Qt::UTC);
        if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODateWithMs);
      }
      if (!dt.isValid()) NotValid(v, "date and time");
      d.SetDouble(f, StoredFromDateTime(dt));
      break;
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo: {
      const QByteArray bytes = EncodeLegacy(v.toString());
      QString error;
      if (!CheckValueFits(f, bytes, &error)) throw ETarnError(error);
      // A String field also keeps to its declared size, as SmallStr does.
      if (f.kind == TTarnFieldKind::String && f.size > 0 && bytes.size() > f.size)
        throw ETarnError(QStringLiteral("Value of field '%1' is too long (%2 characters, at most %3)")
                             .arg(f.name)
                             .arg(bytes.size())
                             .arg(f.size));
      d.SetBytes(f, bytes);
      break;
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: {
      const QByteArray bytes = v.toByteArray();
      QString error;
      if (!CheckValueFits(f, bytes, &error)) throw ETarnError(error);
      d.SetBytes(f, bytes);
      break;
    }
    default:
      break;
  }
}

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
  s.replace(QLatin1Char('.'), DecimalSeparator());
  return s;
}

QString UniqueCode(int size) {
  QString code = QUuid::createUuid().toString(QUuid::Id128).toUpper();
  if (size > 0 && code.size() > size) code.truncate(size);
  return code;
}

}  // namespace

// ---------------------------------------------------------------- TField

const TTarnField* TField::StoreField() const {
  if (storeIndex_ < 0 || !dataset_->cursor_) return nullptr;
  return &dataset_->cursor_->fields[storeIndex_];
}

bool TField::IsNull() const {
  const QVariant v = Value();
  return !v.isValid() || v.isNull();
}

QVariant TField::Value() const { return dataset_->ReadValue(*this); }

void TField::SetValue(const QVariant& v) { dataset_->WriteValue(*this, v); }

QString TField::AsString() const {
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

void TField::SetAsString(const QString& text) { SetValue(text.isEmpty() && !IsTextKind(kind_) ? QVariant() : QVariant(text)); }

int TField::AsInteger() const { return Value().toInt(); }
qint64 TField::AsLargeInt() const { return Value().toLongLong(); }
double TField::AsFloat() const {
  const QVariant v = Value();
  if (kind_ == TTarnFieldKind::DateTime || kind_ == TTarnFieldKind::Date || kind_ == TTarnFieldKind::Time)
    return AsDateTime().value;
  return v.toDouble();
}
bool TField::AsBoolean() const { return Value().toBool(); }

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

QByteArray TField::AsBytes() const {
  const TTarnField* sf = StoreField();
  if (!sf) return AsString().toUtf8();
  const auto a = dataset_->CurrentActive();
  return a.data ? a.data->GetBytes(*sf) : QByteArray();
}

QString TField::DisplayText() const {
  QString text;
  if (OnGetText) {
    OnGetText(const_cast<TField&>(*this), text, true);
    return text;
  }
  const QVariant v = Value();
  if (!v.isValid() || v.isNull()) return QString();
  switch (kind_) {
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: return FloatDisplay(v.toDouble(), DisplayFormat);
    case TTarnFieldKind::Date: return v.toDate().toString(ShortDateFormat());
    case TTarnFieldKind::Time: return v.toTime().toString(TimeFormat());
    case TTarnFieldKind::DateTime: {
      const QDateTime dt = v.toDateTime().toUTC();
      return dt.date().toString(ShortDateFormat()) + QLatin1Char(' ') + dt.time().toString(TimeFormat());
    }
    case TTarnFieldKind::Memo:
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

// ---------------------------------------------------------------- TTarnDatabase

void TTarnDatabase::SetDatabasePath(const QString& path) {
  path_ = NormalizeStoredPath(path);
  if (!path_.isEmpty() && !path_.endsWith(QLatin1Char('/'))) path_ += QLatin1Char('/');
}

// ---------------------------------------------------------------- TTarnDataset

TTarnDataset::TTarnDataset() : cursor_(std::make_shared<TTarnCursor>()) {}

TTarnDataset::~TTarnDataset() {
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (TTarnDataset* detail : details_) detail->master_ = nullptr;
  if (cursor_) cursor_->Detach(this);
}

void TTarnDataset::CheckActive() const {
  if (!Active()) throw ETarnError(kClosed);
}

TField* TTarnDataset::FindField(const QString& name) const {
  for (TField* f : fields_)
    if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f;
  if (!Active()) {
    for (const auto& f : extraFields_)
      if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
  }
  return nullptr;
}

TField* TTarnDataset::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) throw ETarnError(QStringLiteral("Field %1 is not found").arg(name));
  return f;
}

TField* TTarnDataset::AddCalcField(const QString& name, TTarnFieldKind kind, int size) {
  auto f = std::unique_ptr<TField>(new TField(this, name, TFieldRole::Calculated, kind, size));
  f->calcIndex_ = static_cast<int>(extraFields_.size());
  extraFields_.push_back(std::move(f));
  if (Active()) BuildFields();
  return extraFields_.back().get();
}

TField* TTarnDataset::AddLookupField(const QString& name, TTarnFieldKind kind, int size, TTarnDataset* lookup,
                                     const QString& keyFields, const QString& lookupKeyFields,
                                     const QString& resultField) {
  auto f = std::unique_ptr<TField>(new TField(this, name, TFieldRole::Lookup, kind, size));
  f->calcIndex_ = static_cast<int>(extraFields_.size());
  f->LookupDataSet = lookup;
  f->KeyFields = keyFields;
  f->LookupKeyFields = lookupKeyFields;
  f->LookupResultField = resultField;
  extraFields_.push_back(std::move(f));
  if (Active()) BuildFields();
  return extraFields_.back().get();
}

void TTarnDataset::BuildFields() {
  // Keep the settings of stored fields that exist again after a reopen.
  std::vector<std::unique_ptr<TField>> old;
  old.swap(storedFields_);
  fields_.clear();
  const TTarnFieldList& list = cursor_->fields;
  for (int i = 0; i < list.Count(); ++i) {
    const TTarnField& sf = list[i];
    std::unique_ptr<TField> f;
    for (auto& o : old) {
      if (o && o->name_.compare(sf.name, Qt::CaseInsensitive) == 0 && o->kind_ == sf.kind) {
        f = std::move(o);
        break;
      }
    }
    if (!f) {
      f.reset(new TField(this, sf.name, TFieldRole::Data, sf.kind, sf.size));
      switch (sf.kind) {
        case TTarnFieldKind::SmallInt:
        case TTarnFieldKind::Integer:
        case TTarnFieldKind::Int64:
        case TTarnFieldKind::AutoInc:
        case TTarnFieldKind::Double:
        case TTarnFieldKind::Currency:
          f->Alignment = TAlignment::Right;
          break;
        default:
          break;
      }
    }
    f->size_ = sf.size;
    f->storeIndex_ = i;
    f->index_ = static_cast<int>(fields_.size());
    fields_.push_back(f.get());
    storedFields_.push_back(std::move(f));
  }
  for (auto& e : extraFields_) {
    e->index_ = static_cast<int>(fields_.size());
    fields_.push_back(e.get());
  }
}

std::vector<int> TTarnDataset::KeyFieldIndexes(const QString& names) const {
  std::vector<int> out;
  for (const QString& n : SplitNames(names)) {
    const int idx = cursor_->fields.IndexOf(n);
    if (idx < 0) {
      for (const auto& e : extraFields_)
        if (e->name_.compare(n, Qt::CaseInsensitive) == 0)
          throw ETarnError(QStringLiteral("There are calc or BLOB fields in list of key fields"));
      throw ETarnError(QStringLiteral("Field %1 is not found").arg(n));
    }
    if (IsLargeObjectKind(cursor_->fields[idx].kind))
      throw ETarnError(QStringLiteral("There are calc or BLOB fields in list of key fields"));
    out.push_back(idx);
  }
  return out;
}

bool TTarnDataset::FieldRightAligned(int storeIndex) const {
  if (storeIndex < 0 || static_cast<size_t>(storeIndex) >= storedFields_.size()) return false;
  return storedFields_[static_cast<size_t>(storeIndex)]->Alignment == TAlignment::Right;
}

void TTarnDataset::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  DoOpenCursor();
  cursor_->Attach(this);
  BuildFields();
  if (OnCreateFields) OnCreateFields(*this);
  state_ = TDataSetState::Browse;
  // A view that cannot be built leaves the data set closed and off its store.
  TScopedRollback closeAgain([this] {
    state_ = TDataSetState::Inactive;
    cursor_->Detach(this);
    DoCloseCursor();
  });
  rangeFields_.clear();
  rangeStart_.reset();
  rangeEnd_.reset();
  RebuildView();
  closeAgain.Commit();
  if (AfterOpen) AfterOpen(*this);
  if (master_) MasterChanged();
}

void TTarnDataset::Close() {
  if (!Active()) return;
  if (auto* t = dynamic_cast<TTarnTable*>(this)) {
    for (TTarnTable* c : t->clones_)
      if (c->Active()) throw ETarnError(QStringLiteral("Cloned tables are not closed before source dataset is closed!"));
  }
  if (BeforeClose) BeforeClose(*this);
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
    editBuffer_.reset();
    DecModified();
  }
  state_ = TDataSetState::Inactive;
  cursor_->Detach(this);
  DoCloseCursor();
  view_.clear();
  current_ = -1;
  bof_ = eof_ = true;
  fields_.clear();
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
  if (AfterClose) AfterClose(*this);
}

// ---- view

void TTarnDataset::RebuildView() {
  if (!Active()) return;
  const TTarnRecordPtr keep = current_ >= 0 && static_cast<size_t>(current_) < view_.size() ? view_[static_cast<size_t>(current_)] : nullptr;
  const std::vector<int> index = KeyFieldIndexes(indexFieldNames_);
  std::vector<bool> right(static_cast<size_t>(cursor_->fields.Count()));
  for (int i = 0; i < cursor_->fields.Count(); ++i) right[static_cast<size_t>(i)] = FieldRightAligned(i);
  std::optional<TTarnBoundFilter> filter;
  if (filtered_ && !filterTerms_.empty())
    filter.emplace(filterTerms_, cursor_->fields, (filterOptions_ & foCaseInsensitive) != 0, right);

  std::vector<TTarnRecordPtr> view;
  view.reserve(cursor_->Records().size());
  for (const TTarnRecordPtr& rec : cursor_->Records()) {
    if (!rec->IsLive()) continue;
    if (rangeStart_ && !InRange(*rec->data)) continue;
    if (filtered_) {
      if (filter && !filter->Accepts(*rec->data)) continue;
      if (OnFilterRecord) {
        bool accept = true;
        std::vector<QVariant> calc;
        // The handler sees the record being tested as the active one; the guard is never
        // committed, so the record is dropped again on every way out of the block.
        activeOverride_ = TActiveBuffer{rec->data.get(), &calc};
        const TScopedRollback clearActive([this] { activeOverride_.reset(); });
        const TScopedValue filtering(state_, TDataSetState::Filter);
        OnFilterRecord(*this, accept);
        if (!accept) continue;
      }
    }
    view.push_back(rec);
  }
  indexFields_ = index;
  if (!indexFields_.empty()) SortRecords(view);
  view_.swap(view);
  current_ = view_.empty() ? -1 : 0;
  if (keep) {
    const auto it = std::find(view_.begin(), view_.end(), keep);
    if (it != view_.end()) current_ = static_cast<int>(it - view_.begin());
  }
  bof_ = current_ <= 0;
  eof_ = view_.empty();
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
  Scrolled();
}

void TTarnDataset::SortRecords(std::vector<TTarnRecordPtr>& records) const {
  std::vector<bool> right(static_cast<size_t>(cursor_->fields.Count()));
  for (int i = 0; i < cursor_->fields.Count(); ++i) right[static_cast<size_t>(i)] = FieldRightAligned(i);
  TTarnSortKeys keys(cursor_->fields, indexFields_, right, (sortOptions_ & vsoCaseInsensitive) != 0,
                     (sortOptions_ & vsoDescendSort) != 0);
  for (const TTarnRecordPtr& r : records) keys.Add(*r->data);
  std::vector<uint32_t> order(records.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys.Compare(a, b) < 0; });
  std::vector<TTarnRecordPtr> sorted;
  sorted.reserve(records.size());
  for (uint32_t i : order) sorted.push_back(std::move(records[i]));
  records.swap(sorted);
}

int TTarnDataset::CompareIndex(const TTarnRecordData& a, const TTarnRecordData& b) const {
  const bool ci = (sortOptions_ & vsoCaseInsensitive) != 0;
  for (int idx : indexFields_) {
    const int c = CompareField(cursor_->fields[idx], a, b, ci, FieldRightAligned(idx));
    if (c != 0) return (sortOptions_ & vsoDescendSort) ? -c : c;
  }
  return 0;
}

int TTarnDataset::InsertPosition(const TTarnRecordData& data) const {
  size_t lo = 0, hi = view_.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (CompareIndex(*view_[mid]->data, data) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return static_cast<int>(lo);
}

bool TTarnDataset::InRange(const TTarnRecordData& data) const {
  const bool ci = (sortOptions_ & vsoCaseInsensitive) != 0;
  auto compareTo = [&](const TTarnRecordData& key, int count) {
    for (int i = 0; i < count && static_cast<size_t>(i) < rangeFields_.size(); ++i) {
      const int idx = rangeFields_[static_cast<size_t>(i)];
      const int c = CompareField(cursor_->fields[idx], data, key, ci, FieldRightAligned(idx));
      if (c != 0) return c;
    }
    return 0;
  };
  if (rangeStart_ && compareTo(*rangeStart_, rangeStartCount_) < 0) return false;
  if (rangeEnd_ && compareTo(*rangeEnd_, rangeEndCount_) > 0) return false;
  return true;
}

void TTarnDataset::SetIndexFieldNames(const QString& names) {
  const QString old = indexFieldNames_;
  indexFieldNames_ = names;
  if (!Active()) return;
  TScopedRollback restore([&] { indexFieldNames_ = old; });
  CheckBrowseMode();
  RebuildView();
  restore.Commit();
}

void TTarnDataset::SetSortOptions(int options) {
  sortOptions_ = options;
  if (Active()) {
    CheckBrowseMode();
    RebuildView();
  }
}

void TTarnDataset::SetRangeFieldNames(const QString& names) { rangeFieldNames_ = names; }

void TTarnDataset::SetMasterFields(const QString& names) {
  masterFields_ = names;
  if (Active() && master_) MasterChanged();
}

void TTarnDataset::SetMasterSource(TTarnDataset* master) {
  for (TTarnDataset* m = master; m; m = m->master_)
    if (m == this) throw ETarnError(QStringLiteral("Circular data link"));
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  master_ = master;
  if (master_) {
    master_->details_.push_back(this);
    if (Active()) MasterChanged();
  } else if (Active()) {
    CancelRange();
  }
}

void TTarnDataset::MasterChanged() {
  if (!Active() || !master_ || !master_->Active()) return;
  const QStringList masterNames = SplitNames(masterFields_);
  rangeFields_ = KeyFieldIndexes(rangeFieldNames_);
  rangeStart_.emplace(cursor_->fields);
  const int n = std::min<int>(static_cast<int>(masterNames.size()), static_cast<int>(rangeFields_.size()));
  for (int i = 0; i < n; ++i) {
    const QVariant v = master_->IsEmpty() ? QVariant() : master_->FieldByName(masterNames[i])->Value();
    try {
      StoreValue(cursor_->fields[rangeFields_[static_cast<size_t>(i)]], *rangeStart_, v);
    } catch (const ETarnError&) {
      rangeStart_->Clear(cursor_->fields[rangeFields_[static_cast<size_t>(i)]]);
    }
  }
  rangeEnd_ = rangeStart_;
  rangeStartCount_ = rangeEndCount_ = n;
  RebuildView();
}

void TTarnDataset::SetRange(const QString& start, const QString& end) {
  CheckActive();
  CheckBrowseMode();
  rangeFields_ = KeyFieldIndexes(rangeFieldNames_);
  auto build = [this](const QString& text, std::optional<TTarnRecordData>& key, int& count) {
    const QStringList values = text.split(QLatin1Char('\t'));
    key.emplace(cursor_->fields);
    count = std::min<int>(static_cast<int>(values.size()), static_cast<int>(rangeFields_.size()));
    for (int i = 0; i < count; ++i)
      AssignFilterConstant(cursor_->fields[rangeFields_[static_cast<size_t>(i)]], values[i], *key);
  };
  build(start, rangeStart_, rangeStartCount_);
  build(end, rangeEnd_, rangeEndCount_);
  RebuildView();
}

void TTarnDataset::CancelRange() {
  rangeStart_.reset();
  rangeEnd_.reset();
  rangeStartCount_ = rangeEndCount_ = 0;
  if (Active()) RebuildView();
}

void TTarnDataset::SetFilter(const QString& expression) {
  // The catch blocks rebuild the view, which can throw in its turn; that error then goes to
  // the caller, which an undo run from a scope guard's destructor could not do.
  std::vector<TTarnFilterTerm> terms;
  try {
    terms = ParseTarnFilter(expression);
  } catch (...) {
    filterText_.clear();
    filterTerms_.clear();
    if (Active() && filtered_) RebuildView();
    throw;
  }
  filterText_ = expression;
  filterTerms_ = std::move(terms);
  if (Active() && filtered_) {
    try {
      CheckBrowseMode();
      RebuildView();
    } catch (...) {
      filterText_.clear();
      filterTerms_.clear();
      RebuildView();
      throw;
    }
  }
}

void TTarnDataset::SetFiltered(bool on) {
  if (filtered_ == on) return;
  filtered_ = on;
  if (Active()) {
    CheckBrowseMode();
    RebuildView();
  }
}

void TTarnDataset::SetFilterOptions(int options) {
  filterOptions_ = options;
  if (Active() && filtered_) RebuildView();
}

bool TTarnDataset::PassesView(const TTarnRecordPtr& rec) {
  if (!rec->IsLive()) return false;
  if (rangeStart_ && !InRange(*rec->data)) return false;
  if (!filtered_) return true;
  if (!filterTerms_.empty()) {
    std::vector<bool> right(static_cast<size_t>(cursor_->fields.Count()));
    for (int i = 0; i < cursor_->fields.Count(); ++i) right[static_cast<size_t>(i)] = FieldRightAligned(i);
    const TTarnBoundFilter filter(filterTerms_, cursor_->fields, (filterOptions_ & foCaseInsensitive) != 0, right);
    if (!filter.Accepts(*rec->data)) return false;
  }
  if (OnFilterRecord) {
    bool accept = true;
    std::vector<QVariant> calc;
    const TScopedValue<std::optional<TActiveBuffer>> active(activeOverride_, TActiveBuffer{rec->data.get(), &calc});
    const TScopedValue filtering(state_, TDataSetState::Filter);
    OnFilterRecord(*this, accept);
    if (!accept) return false;
  }
  return true;
}

void TTarnDataset::SyncRecord(const TTarnRecordPtr& rec) {
  if (!Active() || !rec) return;
  const TTarnRecordPtr keep = current_ >= 0 ? view_[static_cast<size_t>(current_)] : nullptr;
  const auto it = std::find(view_.begin(), view_.end(), rec);
  if (it != view_.end()) {
    const int row = static_cast<int>(it - view_.begin());
    NotifyRowRemoved(row, true);
    view_.erase(it);
    NotifyRowRemoved(row, false);
  }
  if (PassesView(rec)) {
    const int pos = indexFields_.empty() ? static_cast<int>(view_.size()) : InsertPosition(*rec->data);
    NotifyRowInserted(pos, true);
    view_.insert(view_.begin() + pos, rec);
    NotifyRowInserted(pos, false);
  }
  current_ = view_.empty() ? -1 : 0;
  if (keep) {
    const auto k = std::find(view_.begin(), view_.end(), keep);
    if (k != view_.end()) current_ = static_cast<int>(k - view_.begin());
  }
  bof_ = current_ <= 0;
  eof_ = view_.empty();
  currentCalcRow_ = displayCalcRow_ = -1;
}

void TTarnDataset::SyncOtherViews(const TTarnRecordPtr& rec) {
  const std::vector<TTarnDataset*> others = cursor_->Datasets();
  for (TTarnDataset* ds : others)
    if (ds != this && ds->Active()) ds->SyncRecord(rec);
}

void TTarnDataset::RebuildOtherViews() {
  const std::vector<TTarnDataset*> others = cursor_->Datasets();
  for (TTarnDataset* ds : others)
    if (ds != this && ds->Active()) ds->RebuildView();
}

// ---- navigation

void TTarnDataset::Scrolled() {
  if (AfterScroll) AfterScroll(*this);
  // Views bound to the data set hear of the move once their controls are enabled again.
  if (disableCount_ > 0) {
    currentPending_ = true;
  } else {
    for (TTarnObserver* o : observers_) o->CurrentChanged(current_);
  }
  for (TTarnDataset* d : details_) d->MasterChanged();
}

void TTarnDataset::SetCurrent(int row, bool events) {
  if (row == current_) return;
  if (events && BeforeScroll) BeforeScroll(*this);
  current_ = row;
  currentCalcRow_ = -1;
  if (events) Scrolled();
}

void TTarnDataset::First() {
  CheckActive();
  CheckBrowseMode();
  SetCurrent(view_.empty() ? -1 : 0, true);
  bof_ = true;
  eof_ = view_.empty();
}

void TTarnDataset::Last() {
  CheckActive();
  CheckBrowseMode();
  SetCurrent(static_cast<int>(view_.size()) - 1, true);
  eof_ = true;
  bof_ = view_.empty();
}

void TTarnDataset::Next() {
  CheckActive();
  CheckBrowseMode();
  if (current_ + 1 < static_cast<int>(view_.size())) {
    SetCurrent(current_ + 1, true);
    bof_ = eof_ = false;
  } else {
    eof_ = true;
  }
}

void TTarnDataset::Prior() {
  CheckActive();
  CheckBrowseMode();
  if (current_ > 0) {
    SetCurrent(current_ - 1, true);
    bof_ = eof_ = false;
  } else {
    bof_ = true;
  }
}

int TTarnDataset::MoveBy(int distance) {
  CheckActive();
  CheckBrowseMode();
  if (view_.empty()) return 0;
  const int target = std::clamp(current_ + distance, 0, static_cast<int>(view_.size()) - 1);
  const int moved = target - current_;
  SetCurrent(target, true);
  bof_ = distance < 0 && moved != distance;
  eof_ = distance > 0 && moved != distance;
  return moved;
}

int TTarnDataset::RecNo() const { return current_ + 1; }

void TTarnDataset::SetRecNo(int recNo) {
  CheckActive();
  CheckBrowseMode();
  if (view_.empty()) return;
  SetCurrent(std::clamp(recNo, 1, static_cast<int>(view_.size())) - 1, true);
  bof_ = current_ == 0;
  eof_ = false;
}

// ---- editing

void TTarnDataset::IncModified() {
  if (modCounter_++ == 0 && OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

void TTarnDataset::DecModified() {
  if (modCounter_ > 0 && --modCounter_ == 0 && OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

void TTarnDataset::ResetModified() {
  if (modCounter_ == 0) return;
  modCounter_ = 0;
  if (OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

void TTarnDataset::CheckBrowseMode() {
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Post();
}

void TTarnDataset::Edit() {
  CheckActive();
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return;
  if (view_.empty()) {
    Insert();
    return;
  }
  if (ReadOnly) throw ETarnError(QStringLiteral("Read-only record cannot be changed"));
  if (BeforeEdit) BeforeEdit(*this);
  editBuffer_.emplace(*view_[static_cast<size_t>(current_)]->data);
  editCalc_.clear();
  state_ = TDataSetState::Edit;
  IncModified();
  if (!extraFields_.empty()) CalculateFields(&*editBuffer_, &editCalc_, current_);
  if (AfterEdit) AfterEdit(*this);
}

void TTarnDataset::Insert() {
  CheckActive();
  if (ReadOnly) throw ETarnError(QStringLiteral("You have read only access, you can not add records!"));
  CheckBrowseMode();
  if (BeforeInsert) BeforeInsert(*this);
  editBuffer_.emplace(cursor_->fields);
  editCalc_.assign(extraFields_.size(), QVariant());
  state_ = TDataSetState::Insert;
  IncModified();
  // Undone in a catch block, not by a scope guard: DecModified runs OnNeedToSaveChange, and
  // an error from that handler must reach the caller rather than end the program.
  try {
    ApplyDefaults();
    if (OnNewRecord) OnNewRecord(*this);
    if (!extraFields_.empty()) CalculateFields(&*editBuffer_, &editCalc_, RecordCount());
  } catch (...) {
    editBuffer_.reset();
    state_ = TDataSetState::Browse;
    DecModified();
    throw;
  }
  if (AfterInsert) AfterInsert(*this);
}

void TTarnDataset::Append() { Insert(); }

void TTarnDataset::ApplyDefaults() {
  for (const auto& f : storedFields_) {
    const TTarnField& sf = cursor_->fields[f->storeIndex_];
    const QString text = f->DefaultExpression.isEmpty() ? sf.defaultText : f->DefaultExpression;
    if (text.isEmpty()) continue;
    const QString upper = text.trimmed().toUpper();
    try {
      if (upper == QLatin1String("TODAY") && sf.kind == TTarnFieldKind::Date) {
        StoreValue(sf, *editBuffer_, QDateTime::currentDateTimeUtc().date());
      } else if (upper == QLatin1String("NOW") &&
                 (sf.kind == TTarnFieldKind::DateTime || sf.kind == TTarnFieldKind::Time)) {
        StoreValue(sf, *editBuffer_, QDateTime::currentDateTimeUtc());
      } else if (upper == QLatin1String("UNICOD") && IsTextKind(sf.kind)) {
        StoreValue(sf, *editBuffer_, UniqueCode(sf.size));
      } else {
        StoreValue(sf, *editBuffer_, text);
      }
    } catch (const ETarnError&) {
      // A default that does not fit its field leaves the field empty.
    }
  }
  if (master_ && master_->Active() && !master_->IsEmpty()) {
    const QStringList masterNames = SplitNames(masterFields_);
    const QStringList detailNames = SplitNames(rangeFieldNames_);
    for (int i = 0; i < std::min(masterNames.size(), detailNames.size()); ++i) {
      const int idx = cursor_->fields.IndexOf(detailNames[i]);
      if (idx >= 0) StoreValue(cursor_->fields[idx], *editBuffer_, master_->FieldByName(masterNames[i])->Value());
    }
  }
}

void TTarnDataset::CheckKeyViolation(const TTarnRecordData& data, const TTarnRecord* self, const QString& prefix) const {
  const auto* table = dynamic_cast<const TTarnTable*>(this);
  if (!table || !table->CheckKeyViolation || UniqueFieldNames.trimmed().isEmpty()) return;
  const std::vector<int> keys = KeyFieldIndexes(UniqueFieldNames);
  const bool ci = (sortOptions_ & vsoCaseInsensitive) != 0;
  for (const TTarnRecordPtr& r : cursor_->Records()) {
    if (r.get() == self || !r->IsLive()) continue;
    bool same = true;
    for (int idx : keys) {
      if (CompareField(cursor_->fields[idx], *r->data, data, ci) != 0) {
        same = false;
        break;
      }
    }
    if (same) throw ETarnError(prefix + QStringLiteral("Key violation"));
  }
}

void TTarnDataset::Post() {
  CheckActive();
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;
  if (BeforePost) BeforePost(*this);
  for (const auto& f : storedFields_) {
    const QVariant v = ReadStoredValue(cursor_->fields[f->storeIndex_], *editBuffer_);
    if (f->Required && (!v.isValid() || v.isNull()))
      throw ETarnError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
  }
  auto data = std::make_shared<const TTarnRecordData>(*editBuffer_);
  if (state_ == TDataSetState::Edit) {
    const TTarnRecordPtr rec = view_[static_cast<size_t>(current_)];
    CheckKeyViolation(*data, rec.get(), QStringLiteral("Error saving record: "));
    try {
      cursor_->Modify(rec, data);
    } catch (const ETarnError& e) {
      throw ETarnError(QStringLiteral("Error saving record: ") + e.Message());
    }
    editBuffer_.reset();
    state_ = TDataSetState::Browse;
    currentCalcRow_ = displayCalcRow_ = -1;
    NotifyRowChanged(current_);
  } else {
    CheckKeyViolation(*data, nullptr, QStringLiteral("Error saving new record: "));
    if (!cursor_->autoIncField.isEmpty()) {
      const int idx = cursor_->fields.IndexOf(cursor_->autoIncField);
      TTarnRecordData withId(*data);
      withId.SetInt32(cursor_->fields[idx], cursor_->lastAutoInc + 1);
      data = std::make_shared<const TTarnRecordData>(std::move(withId));
      ++cursor_->lastAutoInc;
    }
    const TTarnRecordPtr rec = cursor_->Append(data);
    int pos = static_cast<int>(view_.size());
    if ((sortOptions_ & vsoInsertInOrder) && !indexFields_.empty()) pos = InsertPosition(*data);
    editBuffer_.reset();
    state_ = TDataSetState::Browse;
    NotifyRowInserted(pos, true);
    view_.insert(view_.begin() + pos, rec);
    current_ = pos;
    bof_ = eof_ = false;
    currentCalcRow_ = displayCalcRow_ = -1;
    NotifyRowInserted(pos, false);
  }
  if (AfterPost) AfterPost(*this);
}

void TTarnDataset::Cancel() {
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;
  if (BeforeCancel) BeforeCancel(*this);
  editBuffer_.reset();
  state_ = TDataSetState::Browse;
  currentCalcRow_ = displayCalcRow_ = -1;
  DecModified();
  if (current_ >= 0) NotifyRowChanged(current_);
  if (AfterCancel) AfterCancel(*this);
}

void TTarnDataset::Delete() {
  CheckActive();
  if (state_ == TDataSetState::Insert) {
    Cancel();
    return;
  }
  if (ReadOnly) throw ETarnError(QStringLiteral("Read-only record cannot be changed"));
  if (state_ == TDataSetState::Edit) Cancel();
  if (view_.empty()) throw ETarnError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  if (BeforeDelete) BeforeDelete(*this);
  const int row = current_;
  const TTarnRecordPtr rec = view_[static_cast<size_t>(row)];
  const TTarnRecordDataPtr data = rec->data;
  const bool wasInserted = rec->state == TTarnRecordState::Inserted;
  try {
    cursor_->Delete(rec);
  } catch (const ETarnError& e) {
    throw ETarnError(QStringLiteral("Error deleting record: ") + e.Message());
  }
  if (wasInserted && OnDestroyRecordData && data) OnDestroyRecordData(*this, *data);
  NotifyRowRemoved(row, true);
  view_.erase(view_.begin() + row);
  current_ = view_.empty() ? -1 : std::min(row, static_cast<int>(view_.size()) - 1);
  bof_ = current_ <= 0;
  eof_ = view_.empty();
  currentCalcRow_ = displayCalcRow_ = -1;
  IncModified();
  NotifyRowRemoved(row, false);
  SyncOtherViews(rec);
  Scrolled();
  if (AfterDelete) AfterDelete(*this);
}

// ---- values

TTarnDataset::TActiveBuffer TTarnDataset::CurrentActive() const {
  if (activeOverride_) return *activeOverride_;
  auto* self = const_cast<TTarnDataset*>(this);
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)
    return TActiveBuffer{editBuffer_ ? &*editBuffer_ : nullptr, &self->editCalc_};
  if (current_ < 0 || static_cast<size_t>(current_) >= view_.size()) return TActiveBuffer{nullptr, &self->currentCalc_};
  if (!extraFields_.empty() && currentCalcRow_ != current_) {
    self->CalculateFields(view_[static_cast<size_t>(current_)]->data.get(), &self->currentCalc_, current_);
    self->currentCalcRow_ = current_;
  }
  return TActiveBuffer{view_[static_cast<size_t>(current_)]->data.get(), &self->currentCalc_};
}

void TTarnDataset::CalculateFields(const TTarnRecordData* data, std::vector<QVariant>* calc, int row) {
  calc->assign(extraFields_.size(), QVariant());
  if (!data) return;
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
  if (!a.calc || static_cast<size_t>(f.calcIndex_) >= a.calc->size()) return QVariant();
  return (*a.calc)[static_cast<size_t>(f.calcIndex_)];
}

void TTarnDataset::WriteValue(TField& f, const QVariant& v) {
  if (f.role_ != TFieldRole::Data) {
    if (state_ != TDataSetState::CalcFields && state_ != TDataSetState::Filter)
      throw ETarnError(QStringLiteral("Cannot edit CalcFields"));
    const TActiveBuffer a = CurrentActive();
    if (a.calc) {
      if (a.calc->size() < extraFields_.size()) a.calc->resize(extraFields_.size());
      (*a.calc)[static_cast<size_t>(f.calcIndex_)] = v;
    }
    return;
  }
  if (f.kind_ == TTarnFieldKind::AutoInc) return;  // numbered by the engine
  if (f.ReadOnly) throw ETarnError(QStringLiteral("Field '%1' is read only!").arg(f.name_));
  if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
    throw ETarnError(QStringLiteral("Table is not in edit or insert mode"));
  StoreValue(cursor_->fields[f.storeIndex_], *editBuffer_, v);
  if (f.OnChange) f.OnChange(f);
  if (!extraFields_.empty() && AutoCalcFields)
    CalculateFields(&*editBuffer_, &editCalc_, state_ == TDataSetState::Insert ? RecordCount() : current_);
}

QVariant TTarnDataset::ValueAt(int row, const TField* field) {
  if (row == current_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return field->Value();
  const TTarnRecordData* data = view_[static_cast<size_t>(row)]->data.get();
  if (field->role_ == TFieldRole::Data) return ReadStoredValue(cursor_->fields[field->storeIndex_], *data);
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
  const TScopedValue<std::optional<TActiveBuffer>> active(activeOverride_, TActiveBuffer{data, &displayCalc_});
  return field->DisplayText();
}

// ---- bookmarks and searching

TBookmark TTarnDataset::GetBookmark() const {
  if (current_ < 0 || static_cast<size_t>(current_) >= view_.size()) return nullptr;
  return view_[static_cast<size_t>(current_)];
}

int TTarnDataset::ViewRowOf(const TBookmark& b) const {
  // The current record is the usual answer (returning to a record just left); then a scan.
  if (current_ >= 0 && static_cast<size_t>(current_) < view_.size() && view_[static_cast<size_t>(current_)] == b)
    return current_;
  const auto it = std::find(view_.begin(), view_.end(), b);
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

bool TTarnDataset::BookmarkValid(const TBookmark& b) const { return b && b->IsLive() && ViewRowOf(b) >= 0; }

void TTarnDataset::GotoBookmark(const TBookmark& b) {
  CheckActive();
  CheckBrowseMode();
  const int row = ViewRowOf(b);
  if (row < 0) throw ETarnError(QStringLiteral("Record is not found"));
  SetCurrent(row, true);
  bof_ = eof_ = false;
}

namespace {

// Whether a record's value of `f` matches a searched value. Text is compared on the
// code-page bytes, so a search over a large table allocates nothing per record.
bool KeyMatches(const TTarnField& f, const TTarnRecordData& data, const QByteArray& wantedText, int options,
                const TTarnRecordData* converted) {
  if (IsTextKind(f.kind) || f.kind == TTarnFieldKind::Memo || f.kind == TTarnFieldKind::FmtMemo) {
    std::string_view have = RawText(f, data);
    const std::string_view want(wantedText.constData(), static_cast<size_t>(wantedText.size()));
    const bool ci = (options & loCaseInsensitive) != 0;
    if (options & loPartialKey) {
      if (have.size() < want.size()) return false;
      have = have.substr(0, want.size());
    }
    return CompareText(have, want, ci) == 0;
  }
  if (!converted) return false;
  return CompareField(f, data, *converted, false) == 0;
}

}  // namespace

int TTarnDataset::FindViewRow(const QString& keyFields, const QVariantList& values, int options) const {
  const std::vector<int> keys = KeyFieldIndexes(keyFields);
  if (keys.empty() || values.size() < static_cast<qsizetype>(keys.size())) return -1;
  // Each searched value converted once: to the field's kind, and to code-page text.
  TTarnRecordData converted(cursor_->fields);
  std::vector<bool> convertible(keys.size(), true);
  std::vector<QByteArray> texts;
  for (size_t i = 0; i < keys.size(); ++i) {
    const QVariant& v = values[static_cast<qsizetype>(i)];
    try {
      StoreValue(cursor_->fields[keys[i]], converted, v);
    } catch (const ETarnError&) {
      convertible[i] = false;
    }
    texts.push_back(v.isNull() ? QByteArray() : EncodeLegacy(v.toString()));
  }
  for (size_t row = 0; row < view_.size(); ++row) {
    const TTarnRecordData& data = *view_[row]->data;
    bool all = true;
    for (size_t i = 0; i < keys.size() && all; ++i)
      all = KeyMatches(cursor_->fields[keys[i]], data, texts[i], options, convertible[i] ? &converted : nullptr);
    if (all) return static_cast<int>(row);
  }
  return -1;
}

bool TTarnDataset::Locate(const QString& keyFields, const QVariantList& values, int options) {
  CheckActive();
  CheckBrowseMode();
  const int row = FindViewRow(keyFields, values, options);
  if (row < 0) return false;
  SetCurrent(row, true);
  bof_ = eof_ = false;
  return true;
}

QVariant TTarnDataset::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
  CheckActive();
  const int row = FindViewRow(keyFields, values, 0);
  if (row < 0) return QVariant();
  QVariantList out;
  for (const QString& name : SplitNames(resultFields)) out << ValueAt(row, FieldByName(name));
  if (out.size() == 1) return out.front();
  return out;
}

// ---- observers

void TTarnDataset::AddObserver(TTarnObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}

void TTarnDataset::RemoveObserver(TTarnObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void TTarnDataset::DisableControls() { ++disableCount_; }

void TTarnDataset::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0) return;
  if (resetPending_) {
    resetPending_ = false;
    for (TTarnObserver* o : observers_) o->DatasetReset();
  }
  if (currentPending_) {
    currentPending_ = false;
    for (TTarnObserver* o : observers_) o->CurrentChanged(current_);
  }
}

void TTarnDataset::NotifyReset() {
  if (disableCount_ > 0) {
    resetPending_ = true;
    return;
  }
  for (TTarnObserver* o : observers_) o->DatasetReset();
}

void TTarnDataset::NotifyRowChanged(int row) {
  if (disableCount_ > 0) {
    resetPending_ = true;
    return;
  }
  for (TTarnObserver* o : observers_) o->RowChanged(row);
}

void TTarnDataset::NotifyRowInserted(int row, bool before) {
  if (disableCount_ > 0) {
    resetPending_ = true;
    return;
  }
  for (TTarnObserver* o : observers_) before ? o->RowAboutToBeInserted(row) : o->RowInserted(row);
}

void TTarnDataset::NotifyRowRemoved(int row, bool before) {
  if (disableCount_ > 0) {
    resetPending_ = true;
    return;
  }
  for (TTarnObserver* o : observers_) before ? o->RowAboutToBeRemoved(row) : o->RowRemoved(row);
}

// ---- saving and the store

void TTarnDataset::SaveToFile(const QString& path) {
  if (!cursor_) throw ETarnError(kClosed);
  if (Active()) CheckBrowseMode();
  if (SaveOptions & savSortOnIndex) {
    const std::vector<int> index = KeyFieldIndexes(indexFieldNames_);
    if (!index.empty()) {
      const auto savedIndex = indexFields_;
      indexFields_ = index;
      cursor_->SortRecords([this](const TTarnRecordData& a, const TTarnRecordData& b) { return CompareIndex(a, b) < 0; });
      indexFields_ = savedIndex;
    }
  }
  SyncPassword();
  TTableImageContent content;
  content.fields = cursor_->fields;
  content.comment = cursor_->comment;
  content.records = cursor_->LiveData();
  TTableWriteOptions options;
  options.password = cursor_->password;
  if (OnCallback) options.progress = [this](int p) { OnCallback(*this, p); };
  QByteArray image;
  QString error;
  if (!WriteTableImage(content, options, &image, &error)) throw ETarnError(error);
  if (!SaveImageToFile(image, path, (SaveOptions & savAutoBackup) != 0, &error)) throw ETarnError(error);
}

void TTarnDataset::SyncPassword() {
  // A password set on the table is what its saves use, and the session remembers it.
  auto* table = dynamic_cast<TTarnTable*>(this);
  if (!table || table->Password == cursor_->password) return;
  cursor_->password = table->Password;
  if (!table->Password.isEmpty()) TTarnSession::Instance().RememberPassword(table->Password);
}

QByteArray TTarnDataset::SaveToStream() {
  if (Active()) CheckBrowseMode();
  SyncPassword();
  TTableImageContent content;
  content.fields = cursor_->fields;
  content.comment = cursor_->comment;
  content.records = cursor_->LiveData();
  TTableWriteOptions options;
  options.password = cursor_->password;
  QByteArray image;
  QString error;
  if (!WriteTableImage(content, options, &image, &error)) throw ETarnError(error);
  return image;
}

void TTarnDataset::LoadFromStream(const QByteArray& image) {
  auto* table = dynamic_cast<TTarnTable*>(this);
  if (!table) throw ETarnError(QStringLiteral("Loading stream is not assigned"));
  Close();
  table->LoadMode = TTarnLoadMode::lmStream;
  table->streamImage_ = image;
  table->hasStreamImage_ = true;
  Open();
}

void TTarnDataset::SaveChanges() {
  CheckActive();
  CheckBrowseMode();
  if (!Modified()) return;
  const QString own = OwnFilePath();
  if (!own.isEmpty()) {
    SaveToFile(own);
  } else if (TTarnDataset* source = CloneSource()) {
    const QString path = source->OwnFilePath();
    if (!path.isEmpty()) source->SaveToFile(path);
    source->RebuildView();
  }
}

void TTarnDataset::CommitChanges() {
  if (!Modified()) return;
  CheckBrowseMode();
  cursor_->Commit();
  ResetModified();
}

void TTarnDataset::CancelChanges() {
  if (!Modified()) return;
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Cancel();
  cursor_->Cancel();
  ResetModified();
  RebuildView();
  RebuildOtherViews();
}

void TTarnDataset::EmptyTable() {
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Cancel();
  cursor_->Clear();
  cursor_->lastAutoInc = 0;
  if (!Active()) return;
  view_.clear();
  current_ = -1;
  bof_ = eof_ = true;
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
  RebuildOtherViews();
  Scrolled();
}

// ---------------------------------------------------------------- TTarnTable

TTarnTable::TTarnTable() = default;

TTarnTable::~TTarnTable() {
  for (TTarnTable* c : clones_) c->cloneOf_ = nullptr;
  if (cloneOf_) {
    auto& list = cloneOf_->clones_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TTarnTable::SetTableName(const QString& name) {
  Close();
  tableName_ = name;
  LoadMode = name.isEmpty() ? TTarnLoadMode::lmClear : TTarnLoadMode::lmFile;
}

QString TTarnTable::FilePath() const {
  const QString name = NormalizeStoredPath(tableName_);
  if (name.contains(QLatin1Char('/')) || !Database) return name;
  return Database->DatabasePath() + name;
}

QString TTarnTable::OwnFilePath() const { return LoadMode == TTarnLoadMode::lmFile ? FilePath() : QString(); }

void TTarnTable::CloneFrom(TTarnTable* source) {
  Close();
  LoadMode = TTarnLoadMode::lmClone;
  CloneDS = source;
  Open();
}

void TTarnTable::LoadImage(const QByteArray& image) {
  TTableReadOptions options;
  options.partial = PartialOpen;
  options.loadFilter = LoadFilter;
  options.password = Password;
  if (OnCallback) options.progress = [this](int p) { OnCallback(*this, p); };
  TTableReadResult result = ReadTableImage(image, options);
  if (!result.ok) {
    cursor_->Clear();
    throw ETarnError(QStringLiteral("Error opening table: ") + result.error);
  }
  cursor_->fields = result.content.fields;
  cursor_->comment = result.content.comment;
  cursor_->Assign(std::move(result.content.records));
  cursor_->password = result.password;
  Password = result.password;
  cursor_->InitAutoInc();
  if (result.partialFailure) ShowMessage(QStringLiteral("Error opening table: ") + result.error, QStringLiteral("Error"));
}

void TTarnTable::DoOpenCursor() {
  // A table that was a clone gets a store of its own again.
  if (LoadMode != TTarnLoadMode::lmClone && (cloneOf_ || !cursor_)) {
    cursor_ = std::make_shared<TTarnCursor>();
    cloneOf_ = nullptr;
  }
  switch (LoadMode) {
    case TTarnLoadMode::lmClear: {
      if (FieldDefs.empty()) throw ETarnError(QStringLiteral("Error creating table (no field descriptions)"));
      cursor_->fields.Clear();
      for (const TFieldDef& def : FieldDefs) {
        TTarnField f = MakeField(def.name, def.kind, def.size);
        f.defaultText = def.defaultText;
        cursor_->fields.Add(f);
      }
      cursor_->Clear();
      cursor_->comment.reset();
      cursor_->password = Password;
      cursor_->InitAutoInc();
      break;
    }
    case TTarnLoadMode::lmFile: {
      QByteArray image;
      QString error;
      if (!LoadImageFile(FilePath(), &image, &error)) throw ETarnError(error);
      LoadImage(image);
      break;
    }
    case TTarnLoadMode::lmStream: {
      if (!hasStreamImage_) throw ETarnError(QStringLiteral("Loading stream is not assigned"));
      const QByteArray image = streamImage_;
      streamImage_.clear();
      hasStreamImage_ = false;
      LoadImage(image);
      break;
    }
    case TTarnLoadMode::lmClone: {
      if (!CloneDS || !CloneDS->Active()) throw ETarnError(QStringLiteral("Cloned table is not active!"));
      cursor_ = CloneDS->cursor_;
      cloneOf_ = CloneDS;
      CloneDS->clones_.push_back(this);
      break;
    }
  }
}

void TTarnTable::DoCloseCursor() {
  if (cloneOf_) {
    auto& list = cloneOf_->clones_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}
