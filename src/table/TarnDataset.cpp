#include "table/TarnDataset.h"

#include "common/CodePage.h"
#include "common/DataFolder.h"
#include "common/ScopedRollback.h"
#include "table/TarnDatasetCompare.h"
#include "table/TarnDatasetInternal.h"
#include "table/TarnValues.h"

#include <algorithm>

QStringList SplitNames(const QString& names) {
  QStringList out;
  for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString t = n.trimmed();
    if (!t.isEmpty()) out << t;
  }
  return out;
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
  if (!Active()) throw ETarnError(ClosedDatasetMessage());
}

TField* TTarnDataset::FindField(const QString& name) const {
  if (TField* f = fieldsByName_.value(name)) return f;
  if (TField* f = fieldsByFoldedName_.value(name.toCaseFolded())) return f;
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
  fieldsByName_.clear();
  fieldsByFoldedName_.clear();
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
  // The first field of a name wins, as a search from the front would find it.
  fieldsByName_.clear();
  fieldsByFoldedName_.clear();
  for (TField* f : fields_) {
    if (!fieldsByName_.contains(f->name_)) fieldsByName_.insert(f->name_, f);
    const QString folded = f->name_.toCaseFolded();
    if (!fieldsByFoldedName_.contains(folded)) fieldsByFoldedName_.insert(folded, f);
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
  unorderedFrom_.reset();
  current_ = -1;
  bof_ = eof_ = true;
  fields_.clear();
  fieldsByName_.clear();
  fieldsByFoldedName_.clear();
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
  if (AfterClose) AfterClose(*this);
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

// ---- bookmarks and searching

TBookmark TTarnDataset::GetBookmark() const {
  if (current_ < 0 || static_cast<size_t>(current_) >= view_.size()) return nullptr;
  return view_[static_cast<size_t>(current_)];
}

int TTarnDataset::ViewRowOf(const TBookmark& b) const {
  // The current record is the usual answer (returning to a record just left); then a binary
  // search by its keys, then a scan.
  if (current_ >= 0 && static_cast<size_t>(current_) < view_.size() && view_[static_cast<size_t>(current_)] == b)
    return current_;
  return FindViewRecord(b, true);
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
    // An exact search settles most records on their first byte.
    if (!ci && !(options & loPartialKey))
      return have.size() == want.size() && (want.empty() || (have[0] == want[0] && have == want));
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

// A search prepared once: each searched value converted to the field's kind and to
// code-page text, then tried on records with Locate's rules.
struct TTarnDataset::TKeySearch {
  std::vector<int> keys;
  std::optional<TTarnRecordData> converted;
  std::vector<bool> convertible;
  std::vector<QByteArray> texts;
  int options = 0;

  bool Matches(const TTarnFieldList& fields, const TTarnRecordData& data) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (!KeyMatches(fields[keys[i]], data, texts[i], options, convertible[i] ? &*converted : nullptr)) return false;
    return true;
  }
};

std::optional<TTarnDataset::TKeySearch> TTarnDataset::PrepareSearch(const QString& keyFields, const QVariantList& values,
                                                                    int options) const {
  TKeySearch s;
  s.keys = KeyFieldIndexes(keyFields);
  if (s.keys.empty() || values.size() < static_cast<qsizetype>(s.keys.size())) return std::nullopt;
  s.options = options;
  s.converted.emplace(cursor_->fields);
  s.convertible.assign(s.keys.size(), true);
  for (size_t i = 0; i < s.keys.size(); ++i) {
    const QVariant& v = values[static_cast<qsizetype>(i)];
    try {
      StoreValue(cursor_->fields[s.keys[i]], *s.converted, v);
    } catch (const ETarnError&) {
      s.convertible[i] = false;
    }
    s.texts.push_back(v.isNull() ? QByteArray() : EncodeLegacy(v.toString()));
  }
  return s;
}

int TTarnDataset::FindViewRow(const QString& keyFields, const QVariantList& values, int options) const {
  const std::optional<TKeySearch> search = PrepareSearch(keyFields, values, options);
  if (!search) return -1;
  for (size_t row = 0; row < view_.size(); ++row)
    if (search->Matches(cursor_->fields, *view_[row]->data)) return static_cast<int>(row);
  return -1;
}

std::vector<std::pair<int, int>> TTarnDataset::FindRows(const std::vector<std::pair<QString, QVariantList>>& searches,
                                                        int options) {
  CheckActive();
  PutViewInOrder();
  std::vector<std::optional<TKeySearch>> prepared;
  for (const auto& [keyFields, values] : searches) prepared.push_back(PrepareSearch(keyFields, values, options));
  std::vector<std::pair<int, int>> hits;
  for (size_t row = 0; row < view_.size(); ++row) {
    const TTarnRecordData& data = *view_[row]->data;
    for (size_t k = 0; k < prepared.size(); ++k) {
      if (prepared[k] && prepared[k]->Matches(cursor_->fields, data)) {
        hits.emplace_back(static_cast<int>(row), static_cast<int>(k));
        break;
      }
    }
  }
  return hits;
}

bool TTarnDataset::Locate(const QString& keyFields, const QVariantList& values, int options) {
  CheckActive();
  CheckBrowseMode();
  PutViewInOrder();
  const int row = FindViewRow(keyFields, values, options);
  if (row < 0) return false;
  SetCurrent(row, true);
  bof_ = eof_ = false;
  return true;
}

QVariant TTarnDataset::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields) {
  CheckActive();
  PutViewInOrder();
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
