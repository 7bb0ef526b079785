#pragma once
// Writes records through a TAdifWriter on a second thread, in batches, while the caller
// fills the next batch: for a producer of TQSORecords whose own work per record costs
// about as much as formatting the line. (The log export writes its lines straight from
// the rows instead, see TLogRowToAdif::AppendLine.)
//
// The caller fills Next(), then Commit()s it; records go out in the order committed.
// The writer belongs to the second thread from the first Commit() until Finish() (or the
// destructor) returns; the caller touches it only after that.
#include "exchange/QsoRecord.h"

#include <future>
#include <vector>

class TAdifWriter;

class TAdifBatchWriter {
 public:
  explicit TAdifBatchWriter(TAdifWriter& writer, int batchSize = 2048);
  ~TAdifBatchWriter();  // Finish()
  TAdifBatchWriter(const TAdifBatchWriter&) = delete;
  TAdifBatchWriter& operator=(const TAdifBatchWriter&) = delete;

  // The record to fill for the next line; Commit() sends it, otherwise it is reused.
  TQSORecord& Next();
  void Commit();
  // Writes everything committed and waits until it is written.
  void Finish();

 private:
  void SendFilling();

  TAdifWriter& writer_;
  const int batchSize_;
  std::vector<TQSORecord> batches_[2];
  int filling_ = 0;  // the batch being filled; the other one may be in flight
  int filled_ = 0;   // committed records in the filling batch
  std::future<void> inFlight_;
};
