#include "table/TarnCursor.h"

#include "table/TarnError.h"

#include <algorithm>
#include <deque>

void TTarnCursor::Assign(std::vector<TTarnRecordDataPtr> records) {
  records_.clear();
  records_.reserve(records.size());
  // The records of a table opened or loaded sit in one arena their pointers share, so a
  // large log does not allocate once per record here.
  auto arena = std::make_shared<std::deque<TTarnRecord>>();
  for (auto& d : records) {
    TTarnRecord& rec = arena->emplace_back();
    rec.data = std::move(d);
    records_.emplace_back(arena, &rec);
  }
}

void TTarnCursor::Clear() { records_.clear(); }

TTarnRecordPtr TTarnCursor::Append(TTarnRecordDataPtr data) {
  auto rec = std::make_shared<TTarnRecord>();
  rec->data = std::move(data);
  rec->state = TTarnRecordState::Inserted;
  records_.push_back(rec);
  return rec;
}

void TTarnCursor::Modify(const TTarnRecordPtr& rec, TTarnRecordDataPtr data) {
  if (!rec) throw ETarnError(QStringLiteral("Record is not found"));
  if (!rec->IsLive()) throw ETarnError(QStringLiteral("Record has been deleted"));
  if (rec->state == TTarnRecordState::Unchanged) {
    rec->before = rec->data;
    rec->state = TTarnRecordState::Modified;
  }
  rec->data = std::move(data);
}

void TTarnCursor::Delete(const TTarnRecordPtr& rec) {
  if (!rec) throw ETarnError(QStringLiteral("Record is not found"));
  if (!rec->IsLive()) throw ETarnError(QStringLiteral("Record has been deleted"));
  if (rec->state == TTarnRecordState::Inserted) {
    rec->state = TTarnRecordState::Dead;
    rec->data.reset();
    Purge();
    return;
  }
  if (rec->state == TTarnRecordState::Unchanged) rec->before = rec->data;
  rec->state = TTarnRecordState::Deleted;
}

void TTarnCursor::Commit() {
  for (auto& r : records_) {
    if (r->state == TTarnRecordState::Deleted) {
      r->state = TTarnRecordState::Dead;
      r->data.reset();
    } else if (r->state != TTarnRecordState::Dead) {
      r->state = TTarnRecordState::Unchanged;
    }
    r->before.reset();
  }
  Purge();
}

void TTarnCursor::Cancel() {
  for (auto& r : records_) {
    switch (r->state) {
      case TTarnRecordState::Modified:
      case TTarnRecordState::Deleted:
        if (r->before) r->data = r->before;
        r->before.reset();
        r->state = TTarnRecordState::Unchanged;
        break;
      case TTarnRecordState::Inserted:
        r->state = TTarnRecordState::Dead;
        r->data.reset();
        break;
      default:
        break;
    }
  }
  Purge();
}

void TTarnCursor::Purge() {
  records_.erase(std::remove_if(records_.begin(), records_.end(),
                                [](const TTarnRecordPtr& r) { return r->state == TTarnRecordState::Dead; }),
                 records_.end());
}

std::vector<TTarnRecordDataPtr> TTarnCursor::LiveData() const {
  std::vector<TTarnRecordDataPtr> out;
  out.reserve(records_.size());
  for (const auto& r : records_)
    if (r->IsLive()) out.push_back(r->data);
  return out;
}

TTarnSnapshot TTarnCursor::Snapshot() const {
  TTarnSnapshot s;
  s.fields = fields;
  s.comment = comment;
  s.password = password;
  s.records = LiveData();
  return s;
}

int TTarnCursor::LiveCount() const {
  int n = 0;
  for (const auto& r : records_)
    if (r->IsLive()) ++n;
  return n;
}

void TTarnCursor::InitAutoInc() {
  autoIncField.clear();
  lastAutoInc = 0;
  int idx = -1;
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields[i].kind == TTarnFieldKind::AutoInc) {
      idx = i;
      break;
    }
  }
  if (idx < 0) return;
  const TTarnField& f = fields[idx];
  autoIncField = f.name;
  std::stable_sort(records_.begin(), records_.end(), [&f](const TTarnRecordPtr& a, const TTarnRecordPtr& b) {
    return a->data->GetInt32(f) < b->data->GetInt32(f);
  });
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    if ((*it)->data) {
      lastAutoInc = (*it)->data->GetInt32(f);
      break;
    }
  }
}

void TTarnCursor::Attach(TTarnDataset* ds) {
  if (std::find(datasets_.begin(), datasets_.end(), ds) == datasets_.end()) datasets_.push_back(ds);
}

void TTarnCursor::Detach(TTarnDataset* ds) {
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), ds), datasets_.end());
}

void TTarnCursor::SortRecords(const std::function<bool(const TTarnRecordData&, const TTarnRecordData&)>& less) {
  std::stable_sort(records_.begin(), records_.end(), [&less](const TTarnRecordPtr& a, const TTarnRecordPtr& b) {
    if (!a->data || !b->data) return static_cast<bool>(a->data) && !b->data;
    return less(*a->data, *b->data);
  });
}
