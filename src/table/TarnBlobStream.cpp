#include "table/TarnBlobStream.h"

#include "common/CodePage.h"
#include "common/Messages.h"

TTarnBlobStream::TTarnBlobStream(TField* field, QIODevice::OpenMode mode) : field_(field) {
  if (!(mode & QIODevice::Truncate)) bytes_ = field_->AsBytes();
  setBuffer(&bytes_);
  open(mode);
}

TTarnBlobStream::~TTarnBlobStream() {
  if (!isOpen()) return;
  try {
    close();
  } catch (const ETarnError& e) {
    ShowMessage(e.Message(), QStringLiteral("Error"));
  }
}

void TTarnBlobStream::close() {
  const bool writing = isOpen() && isWritable();
  QBuffer::close();
  if (!writing) return;
  if (IsTextKind(field_->DataType()) || field_->DataType() == TTarnFieldKind::Memo ||
      field_->DataType() == TTarnFieldKind::FmtMemo) {
    field_->SetValue(bytes_.isEmpty() ? QVariant() : QVariant(DecodeLegacy(bytes_)));
  } else {
    field_->SetValue(bytes_.isEmpty() ? QVariant() : QVariant(bytes_));
  }
}
