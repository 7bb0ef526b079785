#pragma once
// A table file read into a buffer of its own (see TBigBuffer) for one read of its image, as
// a table's open does: Image() views that buffer, without a copy, while this object lives.
#include "table/BigBuffer.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TImageFileRead {
 public:
  // The same checks and messages as LoadImageFile.
  bool Load(const QString& path, QString* error);
  QByteArray Image() const;

 private:
  std::unique_ptr<TBigBuffer> buffer_;
  qsizetype size_ = 0;
};
