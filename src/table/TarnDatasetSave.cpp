/*
 * Writes a data set's records as a table image, either to a file or to a byte array, and reloads a
 * table from such an array. It also commits, cancels or empties the pending changes held by the
 * shared cursor. Both saves end any edit first, copy the table's password into the cursor through
 * SyncPassword, and then hand the cursor's fields, comment and live records to WriteTableImage.
 * SaveChanges writes to the data set's own file, or else through the data set it was cloned from.
 */
#include "table/TarnDataset.h"

#include "common/ScopedRollback.h"

#include "table/TableImage.h"
#include "table/TarnDatasetInternal.h"
#include "table/TarnSession.h"

void TTarnDataset::SaveToFile(const QString& path) {
  // Only a data set with no cursor is refused; an inactive one that keeps its cursor can still be
  // saved, and its edit state is checked only when it is active.
  if (!cursor_) throw ETarnError(ClosedDatasetMessage());
  if (Active()) CheckBrowseMode();
  if (SaveOptions & savSortOnIndex) {
    // If no index field name resolves, the records are written in the cursor's present order.
    const std::vector<int> index = KeyFieldIndexes(indexFieldNames_);
    if (!index.empty()) {
      // The save's order holds for the sort only; the view keeps its own however it ends.
      TScopedValue order(indexFields_, index);
      // The cursor's own record list is sorted, not this data set's view, because the image is
      // built from the cursor's records.
      cursor_->SortRecords([this](const TTarnRecordData& a, const TTarnRecordData& b) { return CompareIndex(a, b) < 0; });
    }
  }
  SyncPassword();
  TTableImageContent content;
  content.fields = cursor_->fields;
  content.comment = cursor_->comment;
  content.records = cursor_->LiveData();
  TTableWriteOptions options;
  options.password = cursor_->password;
  // Progress reaches the handler only when OnCallback is assigned; otherwise the writer gets no
  // progress function.
  if (OnCallback) options.progress = [this](int p) { OnCallback(*this, p); };
  QByteArray image;
  QString error;
  if (!WriteTableImage(content, options, &image, &error)) throw ETarnError(error);
  // With savAutoBackup set, SaveImageToFile is asked to keep a backup.
  if (!SaveImageToFile(image, path, (SaveOptions & savAutoBackup) != 0, &error)) throw ETarnError(error);
}

void TTarnDataset::SyncPassword() {
  // A password set on the table is what its saves use, and the session remembers it.
  auto* table = dynamic_cast<TTarnTable*>(this);
  // Only a TTarnTable carries a password, and nothing happens when the cursor already has the same
  // one. An emptied password is still copied, but it is not remembered.
  if (!table || table->Password == cursor_->password) return;
  cursor_->password = table->Password;
  if (!table->Password.isEmpty()) TTarnSession::Instance().RememberPassword(table->Password);
}

QByteArray TTarnDataset::SaveToStream() {
  // Unlike SaveToFile, this save neither sorts the records nor reports progress.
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
  // Close and Open in this order make the table reopen in stream mode, reading the image stored
  // just before.
  Close();
  table->LoadMode = TTarnLoadMode::lmStream;
  table->streamImage_ = image;
  table->hasStreamImage_ = true;
  Open();
}

void TTarnDataset::SaveChanges() {
  CheckActive();
  CheckBrowseMode();
  // An unmodified data set writes nothing. A clone without a file of its own saves through its
  // source; when the source has no path either, only the source's view is rebuilt.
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
  // The edit state is ended before the cursor commits, and the modified flag is cleared only after
  // the commit succeeds.
  cursor_->Commit();
  ResetModified();
}

void TTarnDataset::CancelChanges() {
  if (!Modified()) return;
  // A pending edit or insert is cancelled first. The cursor's changes are then dropped, and every
  // view sharing the cursor is rebuilt.
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Cancel();
  cursor_->Cancel();
  ResetModified();
  RebuildView();
  RebuildOtherViews();
}

void TTarnDataset::EmptyTable() {
  if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) Cancel();
  cursor_->Clear();
  // The auto-increment counter restarts even on an inactive data set; only an active one resets
  // its view, position and calculated rows.
  cursor_->lastAutoInc = 0;
  if (!Active()) return;
  view_.clear();
  unorderedFrom_.reset();
  current_ = -1;
  bof_ = eof_ = true;
  currentCalcRow_ = displayCalcRow_ = -1;
  NotifyReset();
  RebuildOtherViews();
  Scrolled();
}
