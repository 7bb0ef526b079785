#pragma once
// The data-set layer every table of the suite is worked through.
//
// TTarnDataset holds one view of a record store (TTarnCursor): the ordered list of visible
// records built from the index fields, the filter and the range; the current record; the
// edit buffer; the field objects; the events. Its fields are in TarnDatasetField.h; the
// table that loads and saves a data set, TTarnTable, is in TarnTable.h, which this header
// includes at its end so that every user of data sets sees both.
#include "common/DateTime.h"
#include "table/TarnCursor.h"
#include "table/TarnDatasetField.h"
#include "table/TarnError.h"
#include "table/TarnFilter.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TTarnDataset;
class TTarnTable;

enum class TDataSetState { Inactive, Browse, Edit, Insert, SetKey, CalcFields, Filter };

// Option sets (bit masks).
enum TTarnSortOption { vsoCaseInsensitive = 1, vsoDescendSort = 2, vsoInsertInOrder = 4 };
enum TTarnSaveOption { savAutoBackup = 1, savSlowMode = 2, savSortOnIndex = 4 };
enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// Grids and other views bound to a data set.
class TTarnObserver {
 public:
  virtual ~TTarnObserver() = default;
  virtual void DatasetReset() = 0;                   // opened, closed, view rebuilt
  virtual void RowChanged(int row) = 0;              // a visible record's values changed
  // Insertions and removals come in two steps so a view can read the old rows first.
  virtual void RowAboutToBeInserted(int /*row*/) {}
  virtual void RowInserted(int row) = 0;
  virtual void RowAboutToBeRemoved(int /*row*/) {}
  virtual void RowRemoved(int row) = 0;
  virtual void CurrentChanged(int /*row*/) {}
};

using TBookmark = std::shared_ptr<TTarnRecord>;
using TDataSetEvent = std::function<void(TTarnDataset&)>;

// The database a table's file name is relative to.
class TTarnDatabase {
 public:
  QString DatabasePath() const { return path_; }
  void SetDatabasePath(const QString& path);  // adds the trailing separator
  QString DateFormat = QStringLiteral("mm/dd/yyyy");

 private:
  QString path_;
};

class TTarnDataset {
 public:
  TTarnDataset();
  virtual ~TTarnDataset();
  TTarnDataset(const TTarnDataset&) = delete;
  TTarnDataset& operator=(const TTarnDataset&) = delete;

  // --- published properties
  TTarnDatabase* Database = nullptr;
  QString Notes;
  bool PartialOpen = false;
  bool ReadOnly = false;
  int SaveOptions = 0;
  QString UniqueFieldNames;
  bool AutoCalcFields = true;
  QString Name;  // for messages and the view settings

  QString Version() const { return QStringLiteral("TarnDB Engine v5.10"); }
  QString IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const QString& names);
  int SortOptions() const { return sortOptions_; }
  void SetSortOptions(int options);
  QString RangeFieldNames() const { return rangeFieldNames_; }
  void SetRangeFieldNames(const QString& names);
  QString MasterFields() const { return masterFields_; }
  void SetMasterFields(const QString& names);
  TTarnDataset* MasterSource() const { return master_; }
  void SetMasterSource(TTarnDataset* master);
  QString Filter() const { return filterText_; }
  void SetFilter(const QString& expression);  // parses now; throws and drops the old filter on error
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  int FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(int options);

  // --- events
  TDataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforePost, AfterPost, BeforeDelete, AfterDelete,
      BeforeScroll, AfterScroll, BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforeCancel, AfterCancel;
  TDataSetEvent OnNewRecord, OnCalcFields, OnNeedToSaveChange;
  std::function<void(TTarnDataset&, bool& accept)> OnFilterRecord;
  std::function<void(TTarnDataset&, int percent)> OnCallback;
  std::function<void(TTarnDataset&, const TTarnRecordData&)> OnDestroyRecordData;

  // --- open and close
  bool Active() const { return state_ != TDataSetState::Inactive; }
  void SetActive(bool on) { on ? Open() : Close(); }
  void Open();
  void Close();
  TDataSetState State() const { return state_; }

  // --- fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int i) const { return fields_[static_cast<size_t>(i)]; }
  TField* FindField(const QString& name) const;
  TField* FieldByName(const QString& name) const;  // throws "Field %s is not found"
  bool FieldExists(const QString& name) const { return FindField(name) != nullptr; }
  // Calculated and lookup fields are defined before the data set opens and stay.
  TField* AddCalcField(const QString& name, TTarnFieldKind kind, int size = 0);
  TField* AddLookupField(const QString& name, TTarnFieldKind kind, int size, TTarnDataset* lookup,
                         const QString& keyFields, const QString& lookupKeyFields, const QString& resultField);
  // Per-field settings that survive a reopen (labels, tags, alignment ...), applied at each open.
  std::function<void(TTarnDataset&)> OnCreateFields;

  // --- navigation (record numbers are 1-based; 0 when the view is empty)
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  int RecNo() const;
  void SetRecNo(int recNo);
  int RecordCount() const { return static_cast<int>(view_.size()); }
  // The active record's stored bytes (the edit buffer while editing), nullptr when there is
  // none: for readers that take many fields of one row through their StoreField() slots
  // instead of finding the row again for every field.
  const TTarnRecordData* ActiveRecordData() const;
  bool IsEmpty() const { return view_.empty(); }

  // --- editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert (a move to another record does this too).
  void CheckBrowseMode();
  bool Modified() const { return modCounter_ > 0; }

  // --- posting many records (an import, a synchronisation, a bulk edit)
  // While the order is suspended, a new record joins the end of the view instead of its
  // place in index order, so a post costs the same however large the view is; rows keep
  // their places. A search (Locate, FindRows, Lookup) puts the view in order first and so
  // finds what it would find in the ordered view. Resuming puts the view in order once,
  // in the order that placing each record as it was posted gives (of records with equal
  // keys the later post first). Calls pair up; only the outermost resume orders the view.
  void SuspendOrder() { ++orderSuspendCount_; }
  void ResumeOrder();
  bool OrderSuspended() const { return orderSuspendCount_ > 0; }

  // --- bookmarks and searching
  TBookmark GetBookmark() const;
  bool BookmarkValid(const TBookmark& b) const;
  void GotoBookmark(const TBookmark& b);
  bool Locate(const QString& keyFields, const QVariantList& values, int options = 0);
  // Every view row matching one of `searches` (key fields and their values, Locate's
  // rules) in one pass over the view: (row, index of the first search it matches), in
  // view order. The current record does not move.
  std::vector<std::pair<int, int>> FindRows(const std::vector<std::pair<QString, QVariantList>>& searches,
                                            int options = 0);
  QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultFields);

  // --- views bound to this data set
  void AddObserver(TTarnObserver* o);
  void RemoveObserver(TTarnObserver* o);
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- the engine's own operations
  void SaveToFile(const QString& path);
  QByteArray SaveToStream();
  void LoadFromStream(const QByteArray& image);
  void SaveChanges();
  void CommitChanges();
  void CancelChanges();
  void EmptyTable();
  // Start and end keys on RangeFieldNames, one text per field separated by TAB.
  void SetRange(const QString& start, const QString& end);
  void CancelRange();
  void Refresh() { RebuildView(); }

  // --- access for grids: rows of the view without moving the current record
  const TTarnRecordPtr& ViewRecord(int row) const { return view_[static_cast<size_t>(row)]; }
  QVariant ValueAt(int row, const TField* field);
  QString DisplayTextAt(int row, const TField* field);
  int CurrentRow() const { return current_; }
  // While OnCalcFields runs: the 1-based position of the record being calculated in the
  // view (RecordCount() + 1 for a new record), 0 when it has none.
  int CalcRecNo() const { return calcRow_ + 1; }

  std::shared_ptr<TTarnCursor> Cursor() const { return cursor_; }
  // The store's live records as an immutable snapshot (cheap: shares the record data).
  TTarnSnapshot Snapshot() const { return cursor_->Snapshot(); }
  void RebuildView();
  // Brings one record's place in this view up to date (after another data set sharing the
  // store posted or deleted it) without rebuilding the whole view.
  // `added`: the record was just appended to the table and its data has not changed since.
  void SyncRecord(const TTarnRecordPtr& rec, bool added = false);

 protected:
  // Fills the cursor (load modes); called by Open with the state still inactive.
  virtual void DoOpenCursor() = 0;
  virtual void DoCloseCursor() {}
  // The file a SaveChanges writes; empty when the data set has none.
  virtual QString OwnFilePath() const { return QString(); }
  virtual TTarnDataset* CloneSource() const { return nullptr; }
  std::shared_ptr<TTarnCursor> cursor_;

 private:
  friend class TField;
  friend class TTarnTable;

  struct TActiveBuffer {
    const TTarnRecordData* data = nullptr;
    std::vector<QVariant>* calc = nullptr;
  };

  void CheckActive() const;
  // The bookmarked record's row in the view, -1 when it is not in it.
  int ViewRowOf(const TBookmark& b) const;
  // The record's row in the view, -1 when it is not in it. In a sorted view a record whose
  // sort keys are what they were when it was placed is found by a binary search among the
  // records of those keys; else, with `scan`, the whole view is searched.
  int FindViewRecord(const TTarnRecordPtr& rec, bool scan) const;
  void BuildFields();
  std::vector<int> KeyFieldIndexes(const QString& names) const;
  bool FieldRightAligned(int storeIndex) const;
  void ApplyDefaults();
  void CalculateFields(const TTarnRecordData* data, std::vector<QVariant>* calc, int row);
  void SetCurrent(int row, bool events);
  void Scrolled();
  void IncModified();
  void DecModified();
  void ResetModified();
  void NotifyReset();
  void NotifyRowChanged(int row);
  void NotifyRowInserted(int row, bool before);
  void NotifyRowRemoved(int row, bool before);
  void RebuildOtherViews();
  void SyncPassword();
  void SyncOtherViews(const TTarnRecordPtr& rec);
  bool PassesView(const TTarnRecordPtr& rec);
  // The first view row whose key fields match the values (Locate's rules), or -1.
  int FindViewRow(const QString& keyFields, const QVariantList& values, int options) const;
  struct TKeySearch;
  // Unknown field names throw; no search (nullopt) when there are fewer values than fields.
  std::optional<TKeySearch> PrepareSearch(const QString& keyFields, const QVariantList& values, int options) const;
  void CheckKeyViolation(const TTarnRecordData& data, const TTarnRecord* self, const QString& prefix) const;
  // The first row of the view's first `end` rows (all by default) whose keys are not
  // before `data`'s.
  int InsertPosition(const TTarnRecordData& data, size_t end = SIZE_MAX) const;
  // Whether a new record is placed in index order (else it joins the end of the view).
  bool InsertsInOrder() const { return (sortOptions_ & vsoInsertInOrder) && !indexFields_.empty(); }
  // Puts the records posted while the order was suspended in their places (see SuspendOrder).
  void PutViewInOrder();
  int CompareIndex(const TTarnRecordData& a, const TTarnRecordData& b) const;
  // Sorts records by the index fields and sort options (stable).
  void SortRecords(std::vector<TTarnRecordPtr>& records) const;
  bool InRange(const TTarnRecordData& data) const;
  void MasterChanged();
  QVariant ReadStored(const TField& f, const TTarnRecordData& data) const;
  void WriteStored(const TField& f, const QVariant& v);
  QVariant ReadValue(const TField& f) const;
  void WriteValue(TField& f, const QVariant& v);
  TActiveBuffer CurrentActive() const;

  TDataSetState state_ = TDataSetState::Inactive;
  std::vector<TField*> fields_;                        // stored fields, then the others
  // fields_ by name as given and by case-folded name, for FindField: records are filled
  // field by field by name, and calculated fields look theirs up on every change.
  QHash<QString, TField*> fieldsByName_, fieldsByFoldedName_;
  std::vector<std::unique_ptr<TField>> storedFields_;  // rebuilt at each open
  std::vector<std::unique_ptr<TField>> extraFields_;   // calculated and lookup fields (defined once)
  int displayCalcRow_ = -1;
  int calcRow_ = -1;
  std::vector<TTarnRecordPtr> view_;
  int orderSuspendCount_ = 0;
  // While the order is suspended and records were posted: the rows from this one on are
  // the records posted since, in the order of their posts, waiting for PutViewInOrder.
  std::optional<size_t> unorderedFrom_;
  int current_ = -1;
  bool bof_ = true, eof_ = true;
  std::optional<TTarnRecordData> editBuffer_;
  std::vector<QVariant> editCalc_;
  std::vector<QVariant> currentCalc_;
  int currentCalcRow_ = -1;
  std::vector<QVariant> displayCalc_;
  std::optional<TActiveBuffer> activeOverride_;
  QString indexFieldNames_;
  std::vector<int> indexFields_;
  int sortOptions_ = 0;
  QString rangeFieldNames_;
  std::vector<int> rangeFields_;
  std::optional<TTarnRecordData> rangeStart_, rangeEnd_;
  int rangeStartCount_ = 0, rangeEndCount_ = 0;
  QString masterFields_;
  TTarnDataset* master_ = nullptr;
  std::vector<TTarnDataset*> details_;
  QString filterText_;
  std::vector<TTarnFilterTerm> filterTerms_;
  bool filtered_ = false;
  int filterOptions_ = 0;
  int modCounter_ = 0;
  int disableCount_ = 0;
  bool resetPending_ = false;
  bool currentPending_ = false;
  std::vector<TTarnObserver*> observers_;
};

#include "table/TarnTable.h"
