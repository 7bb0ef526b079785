/*
 * Opens a table's data store according to LoadMode. DoOpenCursor builds an empty store from
 * FieldDefs, reads a file or a stream image through LoadImage and ApplyImage, or shares another
 * table's cursor. A clone and its source are linked through cloneOf_ and clones_; the destructor
 * unlinks both sides, so destroying either table leaves no pointer to it in the other.
 */
#include "table/TarnTable.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "table/ImageFileRead.h"
#include "table/TableImage.h"

#include <algorithm>

TTarnTable::TTarnTable() = default;

TTarnTable::~TTarnTable() {
  // Clones keep the shared cursor but no longer point back at this table.
  for (TTarnTable* c : clones_) c->cloneOf_ = nullptr;
  if (cloneOf_) {
    auto& list = cloneOf_->clones_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TTarnTable::SetTableName(const QString& name) {
  Close();
  tableName_ = name;
  // Any name switches the table to reading that file; an empty name switches it to a fresh table
  // built from FieldDefs.
  LoadMode = name.isEmpty() ? TTarnLoadMode::lmClear : TTarnLoadMode::lmFile;
}

QString TTarnTable::FilePath() const {
  const QString name = NormalizeStoredPath(tableName_);
  // The database path is joined to the name by plain concatenation, so it must end with a
  // separator.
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
  options.beyondDeclaredCount = ReadBeyondDeclaredCount;
  if (OnCallback) options.progress = [this](int p) { OnCallback(*this, p); };
  TTableReadResult result = ReadTableImage(image, options);
  ApplyImage(result);
}

void TTarnTable::SetPreparedImage(TTableReadResult read) { preparedImage_ = std::move(read); }

void TTarnTable::ApplyImage(TTableReadResult& result) {
  countDisagreed_ = result.countDisagrees;
  if (!result.ok) {
    // On failure the store is emptied before the throw, so no records from an earlier open remain.
    cursor_->Clear();
    throw ETarnError(QStringLiteral("Error opening table: ") + result.error);
  }
  cursor_->fields = result.content.fields;
  cursor_->comment = result.content.comment;
  cursor_->Assign(std::move(result.content.records));
  cursor_->password = result.password;
  Password = result.password;
  cursor_->InitAutoInc();
  // A partial failure keeps the records that were read and only reports the error.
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
      countDisagreed_ = false;
      // The prepared image is exchanged out first, so it is dropped even when the options below
      // make the table read the file instead.
      std::optional<TTableReadResult> prepared = std::exchange(preparedImage_, std::nullopt);
      if (prepared && !PartialOpen && !LoadFilter && !ReadBeyondDeclaredCount) {
        ApplyImage(*prepared);
        break;
      }
      TImageFileRead file;
      QString error;
      if (!file.Load(FilePath(), &error)) throw ETarnError(error);
      LoadImage(file.Image());  // the records read own their bytes: the file's buffer goes
      break;
    }
    case TTarnLoadMode::lmStream: {
      if (!hasStreamImage_) throw ETarnError(QStringLiteral("Loading stream is not assigned"));
      const QByteArray image = streamImage_;
      // The stream image is consumed before loading, so a failed load cannot be retried with it.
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
