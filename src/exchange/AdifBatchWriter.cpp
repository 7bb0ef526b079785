/*
 * Double-buffers records: the caller fills one of two batches while a std::async task writes the
 * other through the shared writer. SendFilling first waits for the earlier task, so only one write
 * runs at a time and batches go out in commit order.
 */
#include "exchange/AdifBatchWriter.h"

#include "exchange/AdifWriter.h"

#include <algorithm>

TAdifBatchWriter::TAdifBatchWriter(TAdifWriter& writer, int batchSize)
    : writer_(writer), batchSize_(std::max(1, batchSize)) {}

TAdifBatchWriter::~TAdifBatchWriter() { Finish(); }

TQSORecord& TAdifBatchWriter::Next() {
  std::vector<TQSORecord>& batch = batches_[filling_];
  // Slots are reused from batch to batch, so a returned record may still hold values left from an
  // earlier one.
  if (static_cast<int>(batch.size()) <= filled_) batch.resize(static_cast<size_t>(filled_) + 1);
  return batch[static_cast<size_t>(filled_)];
}

void TAdifBatchWriter::Commit() {
  ++filled_;
  if (filled_ >= batchSize_) SendFilling();
}

void TAdifBatchWriter::SendFilling() {
  if (inFlight_.valid()) inFlight_.get();  // the other batch is written and free again
  const std::vector<TQSORecord>* batch = &batches_[filling_];
  const int count = filled_;
  inFlight_ = std::async(std::launch::async, [this, batch, count] {
    for (int i = 0; i < count; ++i) writer_.WriteAdifRecord((*batch)[static_cast<size_t>(i)]);
  });
  filling_ = 1 - filling_;
  filled_ = 0;
}

void TAdifBatchWriter::Finish() {
  if (filled_ > 0) SendFilling();
  if (inFlight_.valid()) inFlight_.get();
}
