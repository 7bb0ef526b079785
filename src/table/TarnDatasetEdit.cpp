/*
 * Moves the dataset between browse, edit and insert states and commits or discards the edit
 * buffer. Edit copies the current record into editBuffer_, while Insert starts from a blank buffer
 * built from the cursor's fields and fills in defaults and master link values. Post checks
 * required fields and unique keys, then either replaces the record through the cursor or appends
 * it and places it in the view. The modification counter rises on each Edit, Insert and Delete and
 * falls only on Cancel; OnNeedToSaveChange fires when the counter leaves zero or returns to it.
 */
#include "table/TarnDataset.h"

#include "table/TarnDatasetCompare.h"
#include "table/TarnDatasetInternal.h"
#include "table/TarnValues.h"

#include <QUuid>

#include <algorithm>

namespace {

// Qt's Id128 form is 32 hex digits without braces or dashes; it is cut to the field's size when
// the field is shorter, and a size of zero or less keeps all 32.
QString UniqueCode(int size) {
  QString code = QUuid::createUuid().toString(QUuid::Id128).toUpper();
  if (size > 0 && code.size() > size) code.truncate(size);
  return code;
}

}  // namespace

// Only the step up from zero raises the handler, so nested pending changes report the unsaved
// state once.
void TTarnDataset::IncModified() {
  if (modCounter_++ == 0 && OnNeedToSaveChange) OnNeedToSaveChange(*this);
}

// The count never goes below zero, and the handler runs only when it falls back to zero.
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

// On an empty view there is no record to copy, so Edit becomes an Insert.
void TTarnDataset::Edit() {
  CheckActive();
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return;
  if (view_.empty()) {
    Insert();
    return;
  }
  if (ReadOnly) throw ETarnError(QStringLiteral("Read-only record cannot be changed"));
  if (BeforeEdit) BeforeEdit(*this);
  // The buffer is a copy, so the stored record stays unchanged until Post hands the new data to
  // the cursor.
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
  // A pending edit is posted first; if that throws, the insert has not started and no state has
  // changed.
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
    // A new record has no row yet, so it is calculated as if it were the row after the last one.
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

// A field's DefaultExpression overrides the stored default text. TODAY, NOW and UNICOD are matched
// after trimming and upper-casing, and only for fields of the matching kind; any other text is
// stored as it stands.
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
  // Pairs master and detail names by position: extra names on the longer list are ignored, and
  // detail names the cursor does not know are skipped.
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
  // The check applies only to a TTarnTable that has CheckKeyViolation set and a non-blank
  // UniqueFieldNames.
  if (!table || !table->CheckKeyViolation || UniqueFieldNames.trimmed().isEmpty()) return;
  const std::vector<int> keys = KeyFieldIndexes(UniqueFieldNames);
  const bool ci = (sortOptions_ & vsoCaseInsensitive) != 0;
  for (const TTarnRecordPtr& r : cursor_->Records()) {
    // The record being edited is skipped so that it does not collide with itself; deleted records
    // do not count.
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
    if (!f->Required) continue;
    // Required fields are checked on the buffer before anything is stored; both an invalid and a
    // null value fail.
    const QVariant v = ReadStoredValue(cursor_->fields[f->storeIndex_], *editBuffer_);
    if (!v.isValid() || v.isNull())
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
    // Example: with lastAutoInc at 41, the new record is stored with 42 and the counter becomes
    // 42.
    if (!cursor_->autoIncField.isEmpty()) {
      const int idx = cursor_->fields.IndexOf(cursor_->autoIncField);
      TTarnRecordData withId(*data);
      withId.SetInt32(cursor_->fields[idx], cursor_->lastAutoInc + 1);
      data = std::make_shared<const TTarnRecordData>(std::move(withId));
      ++cursor_->lastAutoInc;
    }
    const TTarnRecordPtr rec = cursor_->Append(data);
    // The record goes at the end of the view unless inserts keep index order. While the order is
    // suspended, unorderedFrom_ marks the first row that still waits for its place.
    int pos = static_cast<int>(view_.size());
    if (InsertsInOrder()) {
      // With the order suspended the record waits at the end of the view for its place.
      if (orderSuspendCount_ > 0) {
        if (!unorderedFrom_) unorderedFrom_ = view_.size();
      } else {
        pos = InsertPosition(*data);
      }
    }
    editBuffer_.reset();
    state_ = TDataSetState::Browse;
    // Listeners are told before (true) and after (false) the view changes, with the same position
    // both times.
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

// Deleting during an insert only drops the unsaved buffer.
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
  // The state and data are read before the cursor deletes the record, because OnDestroyRecordData
  // is raised only for records still marked Inserted.
  const bool wasInserted = rec->state == TTarnRecordState::Inserted;
  try {
    cursor_->Delete(rec);
  } catch (const ETarnError& e) {
    throw ETarnError(QStringLiteral("Error deleting record: ") + e.Message());
  }
  if (wasInserted && OnDestroyRecordData && data) OnDestroyRecordData(*this, *data);
  NotifyRowRemoved(row, true);
  view_.erase(view_.begin() + row);
  // Example: with unorderedFrom_ at 10 and 11 rows, deleting row 3 moves the mark to 9. Deleting
  // row 10 instead leaves 10 rows, so the mark is past the end and is cleared.
  if (unorderedFrom_ && static_cast<size_t>(row) < *unorderedFrom_) --*unorderedFrom_;
  if (unorderedFrom_ && *unorderedFrom_ >= view_.size()) unorderedFrom_.reset();
  // The cursor stays on the row that took the deleted one's place, or on the new last row, and
  // becomes -1 when the view is empty.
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
