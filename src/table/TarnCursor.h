#pragma once
// The record store shared by a table and all its clones: the fields, every record with its
// state and before-image, the comment, the password and the auto-increment counter.
//
// Records are held through shared pointers that never move, so a view (or a bookmark)
// keeps a valid handle even after the store lets the record go.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TTarnDataset;

enum class TTarnRecordState : unsigned char { Unchanged, Modified, Inserted, Deleted, Dead };

struct TTarnRecord {
  TTarnRecordDataPtr data;
  TTarnRecordDataPtr before;  // the data at the last commit, while modified or deleted
  TTarnRecordState state = TTarnRecordState::Unchanged;

  bool IsLive() const { return state != TTarnRecordState::Deleted && state != TTarnRecordState::Dead; }
};

using TTarnRecordPtr = std::shared_ptr<TTarnRecord>;

// What a background save needs: an immutable copy of the live records' data pointers.
struct TTarnSnapshot {
  TTarnFieldList fields;
  std::optional<QByteArray> comment;
  QString password;
  std::vector<TTarnRecordDataPtr> records;
};

class TTarnCursor {
 public:
  TTarnFieldList fields;
  std::optional<QByteArray> comment;
  QString password;
  QString autoIncField;     // name of the first AutoInc field, empty when none
  qint32 lastAutoInc = 0;

  const std::vector<TTarnRecordPtr>& Records() const { return records_; }

  // Replaces every record (a load).
  void Assign(std::vector<TTarnRecordDataPtr> records);
  void Clear();
  TTarnRecordPtr Append(TTarnRecordDataPtr data);  // a new record in state Inserted
  // Replaces a record's data (a post of an edit); keeps the before-image of the last commit.
  void Modify(const TTarnRecordPtr& rec, TTarnRecordDataPtr data);
  // Throws ETarnError "Record is not found" / "Record has been deleted".
  void Delete(const TTarnRecordPtr& rec);
  // Deleted records become dead; everything else unchanged without before-image.
  void Commit();
  // Modified and deleted records get their before-image back; inserted ones die.
  void Cancel();
  // Removes dead records from the physical list.
  void Purge();
  // Reorders the physical list (stable); `less` compares record data.
  void SortRecords(const std::function<bool(const TTarnRecordData&, const TTarnRecordData&)>& less);

  // Live records in physical order.
  std::vector<TTarnRecordDataPtr> LiveData() const;
  TTarnSnapshot Snapshot() const;
  int LiveCount() const;

  // Sorts the physical list by the first AutoInc field and sets lastAutoInc from it.
  void InitAutoInc();

  // Data sets sharing this store, told when records go away so every view is rebuilt.
  void Attach(TTarnDataset* ds);
  void Detach(TTarnDataset* ds);
  const std::vector<TTarnDataset*>& Datasets() const { return datasets_; }

 private:
  std::vector<TTarnRecordPtr> records_;
  std::vector<TTarnDataset*> datasets_;
};
