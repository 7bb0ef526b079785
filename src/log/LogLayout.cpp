/*
 * Tells log layouts apart by the fields a table declares and the size of its RSTS field.
 * CheckLogFileLayout reads only the file's field descriptions, ClassifyLogLayout sorts them into
 * one layout, and LogLayoutName gives that layout's short name.
 */
#include "log/LogLayout.h"

#include "table/TableImage.h"

TLogLayout ClassifyLogLayout(const TTarnFieldList& fields) {
  auto has = [&fields](const char* name) { return fields.IndexOf(QString::fromLatin1(name)) >= 0; };
  // The first test that holds wins. A file lacking both Operator and Freq is Code16, not Code18. A
  // file with Operator, a 14-character RSTS and no Freq is Code17. A file without RSTS skips the
  // size test.
  if (!has("Operator")) return TLogLayout::Code16;
  const int rsts = fields.IndexOf(QStringLiteral("RSTS"));
  if (rsts >= 0 && fields[rsts].size <= 14) return TLogLayout::Code17;
  if (!has("Freq")) return TLogLayout::Code18;
  if (!has("WFF")) return TLogLayout::Code0;
  return TLogLayout::Current;
}

bool CheckLogFileLayout(const QString& path, TLogLayout* layout, QString* error) {
  QByteArray image;
  if (!LoadImageHead(path, &image, error)) return false;
  TTableReadOptions options;
  // Only the field descriptions matter here: the records are read (and checked) by the
  // open or the conversion that follows.
  options.fieldsOnly = true;
  const TTableReadResult read = ReadTableImage(image, options);
  if (!read.ok) {
    if (error) *error = read.error;
    return false;
  }
  *layout = ClassifyLogLayout(read.content.fields);
  return true;
}

QString LogLayoutName(TLogLayout layout) {
  switch (layout) {
    case TLogLayout::Code16: return QStringLiteral("16");
    case TLogLayout::Code17: return QStringLiteral("17");
    case TLogLayout::Code18: return QStringLiteral("18");
    case TLogLayout::Code0: return QStringLiteral("0");
    case TLogLayout::Current: break;
  }
  return QStringLiteral("current");
}
