#include "RandomOrderAdif.h"

#include "app/LogContext.h"
#include "exchange/LogExport.h"
#include "log/DataMod.h"
#include "log/LogSaver.h"
#include "log/SyntheticLog.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <random>
#include <utility>
#include <vector>

bool WriteRandomOrderAdif(const QString& path, int contacts, std::uint32_t seed, QString* error) {
  // The synthetic log and its export in date order, in a folder of their own that goes
  // with them (the log's saves leave a backup beside it).
  QTemporaryDir work;
  const QString logPath = work.filePath(QStringLiteral("synthetic.tvk"));
  const QString sortedPath = work.filePath(QStringLiteral("sorted.adi"));
  if (!WriteSyntheticLogFile(logPath, contacts, 1, error)) return false;
  {
    TLogContext context;
    TLogContextSettings settings;
    settings.readOnlyPlan = true;
    if (!context.Create(settings)) {
      *error = QStringLiteral("no band plan in the program folder");
      return false;
    }
    if (!context.DataMod().OpenLog(logPath, error)) return false;
    TExportEnvironment env;
    env.dataMod = &context.DataMod();
    env.plan = &context.BandMode();
    env.countries = context.Countries();
    TExportCounters counters;
    if (!ExportLogToAdif(env, sortedPath, {}, &counters, {}, error)) return false;
    TLogSaver::Instance().Wait();
  }
  QFile in(sortedPath);
  if (!in.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read ") + sortedPath;
    return false;
  }
  const QByteArray text = in.readAll();
  in.close();

  // Each record after the header's <EOH> up to its <EOR>, without the line end before it;
  // the tags are found in any letter case.
  const QByteArray upper = text.toUpper();
  const qsizetype eoh = upper.indexOf("<EOH>");
  const qsizetype headerEnd = eoh < 0 ? 0 : eoh + 5;
  std::vector<std::pair<qsizetype, qsizetype>> records;  // start, length
  for (qsizetype from = headerEnd;;) {
    const qsizetype eor = upper.indexOf("<EOR>", from);
    if (eor < 0) break;
    const qsizetype end = eor + 5;
    qsizetype start = from;
    while (start < end && (text[start] == '\r' || text[start] == '\n' || text[start] == ' ')) ++start;
    records.emplace_back(start, end - start);
    from = end;
  }
  // Fisher-Yates with the standard's fully specified engine, so any library shuffles alike.
  std::mt19937 random(seed);
  for (size_t i = records.size(); i > 1; --i) std::swap(records[i - 1], records[random() % i]);

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  // A header of its own: the export's names the time it was written.
  out.write("Synthetic contacts in random date order\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>TOVAK <EOH>\r\n");
  for (const auto& [start, length] : records) {
    out.write(text.constData() + start, length);
    out.write("\r\n");
  }
  if (!out.commit()) {
    *error = QStringLiteral("cannot write ") + path;
    return false;
  }
  return true;
}
