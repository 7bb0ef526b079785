#include "countrylist_editor/CtySync.h"

#include "countrylist_editor/CountryTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A CTY file is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxCtySize = 64 * 1024 * 1024;

bool ReadAll(const QString& path, QByteArray* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCtySize) {
    if (error) *error = QStringLiteral("Can not open %1").arg(path);
    return false;
  }
  *out = f.read(kMaxCtySize);
  return true;
}

}  // namespace

QString CtyCsvBeside(const QString& ctyPath) {
  const QString csv = QFileInfo(ctyPath).dir().filePath(QStringLiteral("cty.csv"));
  return QFileInfo(csv).isFile() ? csv : QString();
}

bool SynchronizeCty(std::vector<TCountryFileRecord>* records, const QString& ctyPath, const QString& csvPath,
                    TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress) {
  QByteArray ctyBytes;
  if (!ReadAll(ctyPath, &ctyBytes, error)) return false;
  std::vector<TCtyRecord> cty;
  if (!ReadCtyFile(ctyBytes, &cty, error, progress.reading)) return false;

  TCtyMergeOptions options;
  options.progress = progress.merging;
  if (!csvPath.isEmpty()) {
    QByteArray csvBytes;
    if (!ReadAll(csvPath, &csvBytes, error)) return false;
    options.adifByPrefix = ReadCtyCsv(csvBytes);
  }
  const TCtyMergeResult merged = MergeCty(records, cty, options);
  if (result) *result = merged;
  return true;
}

bool SynchronizeCtyTable(TTarnTable& table, const QString& ctyPath, const QString& csvPath,
                         TCtyMergeResult* result, QString* error, const TCtySyncProgress& progress) {
  std::vector<TCountryFileRecord> records = CountryTableRecords(table);
  if (!SynchronizeCty(&records, ctyPath, csvPath, result, error, progress)) return false;
  FillCountryTable(table, records);
  table.SetIndexFieldNames(QString::fromLatin1(kCountryTableIndex));
  table.First();
  return true;
}
