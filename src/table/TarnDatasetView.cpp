#include "table/TarnDataset.h"

#include "common/ScopedRollback.h"
#include "table/TarnDatasetCompare.h"
#include "table/TarnDatasetInternal.h"
#include "table/TarnValues.h"

#include <algorithm>
#include <future>

namespace {
// Below this many records one thread reorders a sorted view.
constexpr size_t kParallelGatherMinimum = 16384;
}  // namespace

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
  unorderedFrom_.reset();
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
  keys.AddAll(records.size(), [&records](size_t i) -> const TTarnRecordData& { return *records[i]->data; });
  // Records read back from a file saved in index order, or taken from a table in the same
  // order, are in order already: one pass finds that and saves the sort.
  if (keys.InOrder()) return;
  const std::vector<uint32_t> order = keys.SortedOrder();
  std::vector<TTarnRecordPtr> sorted(records.size());
  // A gather from all over the array, bound by memory waits: the record a few places
  // ahead is fetched meanwhile, and a large view is gathered in two halves on two threads.
  auto gather = [&](size_t from, size_t to) {
    constexpr size_t kAhead = 16;
    for (size_t i = from; i < to; ++i) {
      if (i + kAhead < to) __builtin_prefetch(&records[order[i + kAhead]], 1);
      sorted[i] = std::move(records[order[i]]);
    }
  };
  if (order.size() < kParallelGatherMinimum) {
    gather(0, order.size());
  } else {
    auto firstHalf = std::async(std::launch::async, gather, size_t{0}, order.size() / 2);
    gather(order.size() / 2, order.size());
    firstHalf.get();
  }
  records.swap(sorted);
}

void TTarnDataset::ResumeOrder() {
  if (orderSuspendCount_ == 0 || --orderSuspendCount_ > 0) return;
  PutViewInOrder();
}

void TTarnDataset::PutViewInOrder() {
  if (!unorderedFrom_) return;
  const size_t ordered = std::min(*unorderedFrom_, view_.size());
  unorderedFrom_.reset();
  if (ordered == view_.size() || !InsertsInOrder()) return;
  const TTarnRecordPtr keep = current_ >= 0 && static_cast<size_t>(current_) < view_.size() ? view_[static_cast<size_t>(current_)] : nullptr;
  // Placed one at a time, each record went before the records of equal keys in the view:
  // the posts latest first, sorted stably, then merged in ahead of equal records.
  std::vector<TTarnRecordPtr> posted(std::make_move_iterator(view_.rbegin()),
                                     std::make_move_iterator(view_.rend() - static_cast<std::ptrdiff_t>(ordered)));
  SortRecords(posted);
  std::vector<TTarnRecordPtr> merged;
  merged.reserve(view_.size());
  auto before = [this](const TTarnRecordPtr& viewRec, const TTarnRecordPtr& rec) {
    return CompareIndex(*viewRec->data, *rec->data) < 0;
  };
  size_t from = 0;
  for (TTarnRecordPtr& rec : posted) {
    // The first ordered row not before `rec`: found by doubling steps from the last one,
    // then halving, so few new records among many cost few comparisons, and many new ones
    // no more than a walk.
    size_t step = 1;
    while (from + step <= ordered && before(view_[from + step - 1], rec)) step *= 2;
    const auto first = view_.begin() + static_cast<std::ptrdiff_t>(from + step / 2);
    const auto last = view_.begin() + static_cast<std::ptrdiff_t>(std::min(from + step, ordered));
    const size_t to = static_cast<size_t>(std::lower_bound(first, last, rec, before) - view_.begin());
    std::move(view_.begin() + static_cast<std::ptrdiff_t>(from), view_.begin() + static_cast<std::ptrdiff_t>(to),
              std::back_inserter(merged));
    from = to;
    merged.push_back(std::move(rec));
  }
  std::move(view_.begin() + static_cast<std::ptrdiff_t>(from), view_.begin() + static_cast<std::ptrdiff_t>(ordered),
            std::back_inserter(merged));
  view_.swap(merged);
  if (keep) current_ = static_cast<int>(std::find(view_.begin(), view_.end(), keep) - view_.begin());
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
}

int TTarnDataset::CompareIndex(const TTarnRecordData& a, const TTarnRecordData& b) const {
  const bool ci = (sortOptions_ & vsoCaseInsensitive) != 0;
  for (int idx : indexFields_) {
    const int c = CompareField(cursor_->fields[idx], a, b, ci, FieldRightAligned(idx));
    if (c != 0) return (sortOptions_ & vsoDescendSort) ? -c : c;
  }
  return 0;
}

int TTarnDataset::InsertPosition(const TTarnRecordData& data, size_t end) const {
  size_t lo = 0, hi = std::min(end, view_.size());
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

void TTarnDataset::SyncRecord(const TTarnRecordPtr& rec, bool added) {
  if (!Active() || !rec) return;
  // The current record's row is followed through the removal and the insertion below, so
  // the view is not searched again for it.
  int keep = current_;
  // Records posted with the order suspended are not in their places yet: the record joins
  // them at the end of the view.
  const bool sorted = !indexFields_.empty() && !unorderedFrom_;
  // A record just added with unchanged data would be found by the binary search.
  const int row = FindViewRecord(rec, !(added && sorted));
  if (row >= 0) {
    NotifyRowRemoved(row, true);
    view_.erase(view_.begin() + row);
    if (unorderedFrom_ && static_cast<size_t>(row) < *unorderedFrom_) --*unorderedFrom_;
    NotifyRowRemoved(row, false);
    if (row < keep) --keep;
    else if (row == keep) keep = -2;  // the current record is `rec` itself
  }
  if (PassesView(rec)) {
    const bool waits = orderSuspendCount_ > 0 && InsertsInOrder();
    if (waits && !unorderedFrom_) unorderedFrom_ = view_.size();
    const int pos = !sorted || waits ? static_cast<int>(view_.size()) : InsertPosition(*rec->data);
    NotifyRowInserted(pos, true);
    view_.insert(view_.begin() + pos, rec);
    NotifyRowInserted(pos, false);
    if (keep == -2) keep = pos;
    else if (keep >= 0 && pos <= keep) ++keep;
  }
  current_ = keep >= 0 ? keep : (view_.empty() ? -1 : 0);
  bof_ = current_ <= 0;
  eof_ = view_.empty();
  currentCalcRow_ = displayCalcRow_ = -1;
}

int TTarnDataset::FindViewRecord(const TTarnRecordPtr& rec, bool scan) const {
  if (!rec) return -1;
  if (!indexFields_.empty() && rec->data) {
    // The rows placed in order: all of them, or those before the records posted with the
    // order suspended.
    const size_t ordered = unorderedFrom_ ? std::min(*unorderedFrom_, view_.size()) : view_.size();
    for (size_t i = static_cast<size_t>(InsertPosition(*rec->data, ordered));
         i < ordered && CompareIndex(*view_[i]->data, *rec->data) == 0; ++i)
      if (view_[i] == rec) return static_cast<int>(i);
  }
  if (!scan) return -1;
  const auto it = std::find(view_.begin(), view_.end(), rec);
  return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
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
