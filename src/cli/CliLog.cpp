#include "cli/CliLog.h"

#include "app/LogContext.h"
#include "cli/CliCommand.h"
#include "log/DataMod.h"
#include "table/TableText.h"

#include <QFileInfo>

bool CliOpenLog(TLogContext& context, const QString& path, bool create) {
  QString error;
  if (!context.CreateForTools(&error)) {
    CliFail(error);
    return false;
  }
  TDataMod& dm = context.DataMod();
  // The county split reads the secondary areas table.
  if (!dm.OpenAuxTables(&error)) {
    CliFail(error);
    return false;
  }
  const bool ok = QFileInfo::exists(path) || !create ? dm.OpenLog(path, &error) : dm.CreateNewLog(path, &error);
  if (!ok) CliFail(error);
  return ok;
}

QString CliRecordLine(TTarnDataset& ds, const TTarnRecordData& data) {
  const TTarnFieldList& fields = ds.Cursor()->fields;
  QStringList values;
  values.reserve(fields.Count());
  for (const TTarnField& f : fields.Fields()) values.append(FormatFieldValue(f, data));
  return values.join(QLatin1Char('\t'));
}
