#pragma once
// Reads or writes one large-object (or text) field of a data set's active record as a
// stream. Opened for writing, the bytes go into the field when the stream is closed, so
// the data set must be in edit or insert state by then.
#include "table/TarnDataset.h"

#include <QBuffer>

class TTarnBlobStream : public QBuffer {
 public:
  TTarnBlobStream(TField* field, QIODevice::OpenMode mode);
  ~TTarnBlobStream() override;
  void close() override;

 private:
  TField* field_;
  QByteArray bytes_;
};
