#include "table/ImageFileRead.h"

#include "table/TableImage.h"

#include <QFile>
#include <QFileInfo>

bool TImageFileRead::Load(const QString& path, QString* error) {
  auto fail = [&] {
    if (error) *error = QStringLiteral("Error opening file %1").arg(QFileInfo(path).absoluteFilePath());
    buffer_.reset();
    size_ = 0;
    return false;
  };
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxImageSize) return fail();
  const qint64 size = file.size();
  buffer_ = std::make_unique<TBigBuffer>(static_cast<size_t>(size));
  qint64 done = 0;
  while (done < size) {
    const qint64 n = file.read(buffer_->Data() + done, size - done);
    if (n <= 0) break;
    done += n;
  }
  // A file that shrank while it was read is read as far as it went; one that grew is read
  // as far as its size said (the image's own length settles which part is the table).
  if (file.error() != QFileDevice::NoError) return fail();
  size_ = static_cast<qsizetype>(done);
  return true;
}

QByteArray TImageFileRead::Image() const {
  return buffer_ ? QByteArray::fromRawData(buffer_->Data(), size_) : QByteArray();
}
