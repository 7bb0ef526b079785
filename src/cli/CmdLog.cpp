// tovak-cli log new FILE
// tovak-cli log add FILE FIELD=VALUE...
// tovak-cli log list FILE [--filter EXPR]
// tovak-cli log gen FILE N [--seed S]
// tovak-cli log check FILE
// tovak-cli log convert FILE --operator CALL
// tovak-cli log import-tovak LOG SOURCE [--dupes]
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "exchange/LogFileOpen.h"
#include "log/DataMod.h"
#include "log/SyntheticLog.h"
#include "table/TableImage.h"
#include "table/TableText.h"

namespace {

const char kUsage[] =
    "log new FILE\n"
    "log add FILE FIELD=VALUE...\n"
    "log list FILE [--filter EXPR]\n"
    "log gen FILE N [--seed S]\n"
    "log check FILE\n"
    "log convert FILE --operator CALL\n"
    "log import-tovak LOG SOURCE [--dupes]";

// The log context of the data folder. Commands that only read or create a log go on
// without the country list and the band plan; those that post records need both.
bool OpenContext(TLogContext& context, bool needed) {
  QString error;
  if (context.CreateForTools(&error) || !needed) return true;
  CliFail(error);
  return false;
}

int New(const QString& path) {
  TLogContext context;
  OpenContext(context, false);
  QString error;
  if (!context.DataMod().CreateNewLog(path, &error)) return CliFail(error);
  return 0;
}

int Add(const QString& path, const QStringList& assignments) {
  std::vector<std::pair<QString, QString>> values;
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    if (eq <= 0) return CliFail(QStringLiteral("not FIELD=VALUE: ") + a);
    values.emplace_back(a.left(eq), a.mid(eq + 1));
  }
  // The record is completed as the logger completes it: country fields from the call, band
  // rules and reports from the plan, the station profile, the statistics.
  TLogContext context;
  if (!OpenContext(context, true)) return 1;
  TDataMod& dm = context.DataMod();
  QString error;
  if (!dm.OpenLog(path, &error)) return CliFail(error);
  TTarnTable& log = dm.LogTable;
  try {
    log.Append();
    for (const auto& [name, value] : values) log.FieldByName(name)->SetText(value);
    log.Post();
  } catch (const ETarnError& e) {
    log.Cancel();
    // Nothing changed: the file is left exactly as it was.
    log.CancelChanges();
    return CliFail(e.Message());
  }
  const QString line = CliRecordLine(log, *log.GetBookmark()->data);
  if (!dm.CloseLog(&error)) return CliFail(error);
  CliOut(line);
  return 0;
}

int List(const QString& path, const QString& filter) {
  TLogContext context;
  OpenContext(context, false);
  TDataMod& dm = context.DataMod();
  QString error;
  if (!dm.OpenLog(path, &error)) return CliFail(error);
  TTarnTable& log = dm.LogTable;
  try {
    if (!filter.isEmpty()) {
      log.SetFilter(filter);
      log.SetFiltered(true);
    }
  } catch (const ETarnError& e) {
    return CliFail(e.Message());
  }
  for (int row = 0; row < log.RecordCount(); ++row) CliOut(CliRecordLine(log, *log.ViewRecord(row)->data));
  return 0;
}

int Gen(const QString& path, const QString& countText, const QString& seedText) {
  bool ok = false;
  const int count = countText.toInt(&ok);
  if (!ok || count < 0) return CliFail(QStringLiteral("not a record count: ") + countText);
  quint32 seed = 1;
  if (!seedText.isEmpty()) {
    seed = seedText.toUInt(&ok);
    if (!ok) return CliFail(QStringLiteral("not a seed: ") + seedText);
  }
  // Flag, country and zones of each contact are the country list's for its call.
  TLogContext context;
  if (!OpenContext(context, true)) return 1;
  const std::shared_ptr<const TCountryList> list = CurrentCountryList();
  if (!list) return CliFail(QStringLiteral("no country list"));
  const TSyntheticResolver resolve = [&list](const QByteArray& call) {
    const TCountryData c = list->FindCountry(QString::fromLatin1(call));
    TSyntheticCountry out;
    out.found = c.IsFound();
    out.flag = c.Flag;
    out.country = c.MainPrefix.toLatin1();
    out.cq = c.WAZ;
    out.itu = c.ITU;
    return out;
  };
  QString error;
  if (!WriteSyntheticLogFile(path, count, seed, &error, resolve)) return CliFail(error);
  return 0;
}

QString CountersLine(const TImportCounters& c) {
  return QString::number(c.total) + QLatin1Char('\t') + QString::number(c.converted) + QLatin1Char('\t') +
         QString::number(c.bad);
}

// The layout code the open check gives.
int Check(const QString& path) {
  TLogLayout layout;
  QString error;
  if (!CheckLogFileLayout(path, &layout, &error)) return CliFail(error);
  CliOut(LogLayoutName(layout));
  return 0;
}

// Converts an old-layout log in place, as opening it does after "OK".
int Convert(const QString& path, const QString& operatorCall) {
  TLogLayout layout;
  QString error;
  if (!CheckLogFileLayout(path, &layout, &error)) return CliFail(error);
  if (layout == TLogLayout::Current) {
    CliOut(QStringLiteral("current"));
    return 0;
  }
  TLogContext context;
  if (!context.CreateForTools(&error)) return CliFail(error);
  TDataMod& dm = context.DataMod();
  if (!dm.OpenAuxTables(&error)) return CliFail(error);
  TLogOpenDialogs dialogs;
  dialogs.confirmConvert = [](TLogLayout) { return true; };
  dialogs.chooseOperator = [&dm, &operatorCall] { dm.Settings.operatorCall = operatorCall.toUpper(); };
  TLogOpenResult result;
  // The messages (with the reason of a failure) go to stderr through the message sink.
  if (!ConvertOldLog(context.ImportEnvironment(), path, layout, dialogs, false, &result)) return 1;
  if (!dm.CloseLog(&error)) return CliFail(error);
  CliOut(CountersLine(result.counters));
  return 0;
}

// Copies a Tovak log into LOG as the "Tovak format" import does.
int ImportTovak(const QString& path, const QString& source, bool dupes) {
  // A log read into itself would get every contact twice (also when a link names it).
  if (RealFilePath(source) == RealFilePath(path))
    return CliFail(QStringLiteral("a log cannot be imported into itself: ") + source);
  TLogContext context;
  if (!CliOpenLog(context, path, true)) return 1;
  // The log as it was before the import stays in a copy beside it.
  QString error;
  if (!context.DataMod().KeepCopyBeforeBulkChange(nullptr, &error)) return CliFail(error);
  TImportOptions options;
  options.checkDupes = dupes;
  TLogImport import(context.ImportEnvironment(), options);
  import.Begin();
  const bool read = import.ImportTovakFile(source, TLogLayout::Code0);
  import.Finish(true);
  if (!context.DataMod().CloseLog(&error)) return CliFail(error);
  if (!read) return 1;
  CliOut(CountersLine(import.Counters()));
  return 0;
}

int RunLog(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.size() < 2) return CliUsage(usage);
  const QString& sub = args[0];
  if (sub == QLatin1String("new") && args.size() == 2) return New(args[1]);
  if (sub == QLatin1String("add") && args.size() >= 3) return Add(args[1], args.mid(2));
  if (sub == QLatin1String("list")) {
    if (args.size() == 2) return List(args[1], QString());
    if (args.size() == 4 && args[2] == QLatin1String("--filter")) return List(args[1], args[3]);
    return CliUsage(usage);
  }
  if (sub == QLatin1String("check") && args.size() == 2) return Check(args[1]);
  if (sub == QLatin1String("convert") && args.size() == 4 && args[2] == QLatin1String("--operator"))
    return Convert(args[1], args[3]);
  if (sub == QLatin1String("import-tovak")) {
    if (args.size() == 3) return ImportTovak(args[1], args[2], false);
    if (args.size() == 4 && args[3] == QLatin1String("--dupes")) return ImportTovak(args[1], args[2], true);
    return CliUsage(usage);
  }
  if (sub == QLatin1String("gen")) {
    if (args.size() == 3) return Gen(args[1], args[2], QString());
    if (args.size() == 5 && args[3] == QLatin1String("--seed")) return Gen(args[1], args[2], args[4]);
  }
  return CliUsage(usage);
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("log"), QString::fromLatin1(kUsage), RunLog);
