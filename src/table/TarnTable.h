#pragma once
// TTarnTable binds a data set to a file, a memory image, an empty set of field definitions,
// or another table (a clone that shares the other table's records but keeps its own view).
#include "table/TableImage.h"
#include "table/TarnDataset.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

enum class TTarnLoadMode { lmClear, lmFile, lmClone, lmStream };

// A field definition for tables created empty (lmClear).
struct TFieldDef {
  QString name;
  TTarnFieldKind kind = TTarnFieldKind::SmallStr;
  int size = 0;
  bool required = false;
  QString defaultText;
};

class TTarnTable : public TTarnDataset {
 public:
  TTarnTable();
  ~TTarnTable() override;

  QString TableName() const { return tableName_; }
  void SetTableName(const QString& name);  // closes; lmFile for a name, lmClear for none
  TTarnLoadMode LoadMode = TTarnLoadMode::lmClear;
  TTarnTable* CloneDS = nullptr;
  std::vector<TFieldDef> FieldDefs;
  bool StoreDefs = false;
  bool CheckKeyViolation = false;
  QString Password;
  // Offered every record read by a load; a record it refuses is dropped.
  std::function<bool(const TTarnRecordData&)> LoadFilter;
  // Opens take every whole record the file holds, also past a declared record count that is
  // too low (see TTableReadOptions::beyondDeclaredCount): the repair of a damaged header.
  bool ReadBeyondDeclaredCount = false;
  // Whether the last open from a file or stream found a header that disagrees with the
  // records (the failure of a plain open, or a repair that took more than declared).
  bool CountDisagreed() const { return countDisagreed_; }

  void CloneFrom(TTarnTable* source);
  // The file path: TableName itself when it has a folder or no database is set, else
  // DatabasePath + TableName.
  QString FilePath() const;
  const std::vector<TTarnTable*>& Clones() const { return clones_; }
  // The next open from the file takes this image, read already (by a read-ahead with the
  // reader's default options), instead of reading the file. Used once; a table with a
  // load filter or partial open reads the file itself.
  void SetPreparedImage(TTableReadResult read);

 protected:
  void DoOpenCursor() override;
  void DoCloseCursor() override;
  QString OwnFilePath() const override;
  TTarnDataset* CloneSource() const override { return LoadMode == TTarnLoadMode::lmClone ? cloneOf_ : nullptr; }

 private:
  friend class TTarnDataset;
  void LoadImage(const QByteArray& image);
  void ApplyImage(TTableReadResult& result);
  QString tableName_;
  QByteArray streamImage_;
  bool hasStreamImage_ = false;
  bool countDisagreed_ = false;
  std::optional<TTableReadResult> preparedImage_;
  TTarnTable* cloneOf_ = nullptr;
  std::vector<TTarnTable*> clones_;
};
