// tovak-cli adif fields FILE [--fields F1,F2,...]
// tovak-cli adif record FIELD=VALUE...
// tovak-cli adif import LOG FILE... [--dupes] [--contest NAME] [--counts]
// tovak-cli adif export LOG OUT [--selected] [--from YYYY-MM-DD --to YYYY-MM-DD] [--operator CALL]...
//
// Each sub-command is one entry of kSubcommands; RunAdif picks it by the word after
// "adif". The tag renaming and the user fields' tag names come from tovak.ini in the data
// folder, as they do in the logging program.
#include "app/LogContext.h"
#include "cli/CliCommand.h"
#include "cli/CliLog.h"
#include "common/DataFolder.h"
#include "exchange/AdifReader.h"
#include "exchange/AdifSettings.h"
#include "exchange/AdifWriter.h"
#include "exchange/ConfirmationReport.h"
#include "exchange/LogExport.h"
#include "exchange/LogImport.h"
#include "log/DataMod.h"
#include "exchange/QsoRecord.h"
#include "settings/TvIniFile.h"
#include "table/TableText.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

const char kUsage[] =
    "adif fields FILE [--fields F1,F2,...]\n"
    "adif record FIELD=VALUE...\n"
    "adif import LOG FILE... [--dupes] [--contest NAME] [--counts]\n"
    "adif export LOG OUT [--selected] [--from YYYY-MM-DD --to YYYY-MM-DD] [--operator CALL]...";

const char kDefaultFields[] = "CALL,QSO_DATE,TIME_ON,BAND,MODE,FREQ";

TAdifSettings SettingsOfDataFolder() {
  const QString path = DataPath(QStringLiteral("tovak.ini"));
  const TTvIniFile main(QFileInfo::exists(path) ? path : QString(), false);
  return ReadAdifSettings(main);
}

// The fields of a comma-separated list of names; false after reporting an unknown name.
bool ParseFieldList(const QString& list, std::vector<TAdifField>* fields) {
  for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const auto f = AdifFieldByName(name.trimmed().toUpper().toLatin1());
    if (!f) {
      CliFail(QStringLiteral("unknown field: ") + name);
      return false;
    }
    fields->push_back(*f);
  }
  return true;
}

// adif fields FILE [--fields F1,F2,...]: the chosen fields of every record as read.
int Fields(const QStringList& args) {
  QString list = QString::fromLatin1(kDefaultFields);
  if (args.size() == 3 && args[1] == QLatin1String("--fields")) {
    list = args[2];
  } else if (args.size() != 1) {
    return CliUsage(QString::fromLatin1(kUsage));
  }
  std::vector<TAdifField> fields;
  if (!ParseFieldList(list, &fields)) return 1;
  if (fields.empty()) return CliFail(QStringLiteral("no fields listed"));
  TAdifReader reader(SettingsOfDataFolder());
  if (!reader.OpenAdifInput(args[0])) return CliFail(QStringLiteral("Error open file! ") + args[0]);
  qint64 records = 0;
  QStringList values;
  reader.ReadAdifFile([&](TQSORecord& record, const QByteArray&) {
    values.clear();
    for (TAdifField f : fields) values.append(EscapeText(record.ValueText(f)));
    CliOut(values.join(QLatin1Char('\t')));
    ++records;
  });
  reader.CloseAdifInput();
  CliOut(QStringLiteral("records\t") + QString::number(records));
  return 0;
}

// adif record FIELD=VALUE...: the line the writer writes for those values, no line end.
int Record(const QStringList& args) {
  if (args.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  TQSORecord record;
  for (const QString& a : args) {
    const qsizetype eq = a.indexOf(QLatin1Char('='));
    if (eq <= 0) return CliFail(QStringLiteral("not FIELD=VALUE: ") + a);
    const auto f = AdifFieldByName(a.left(eq).toUpper().toLatin1());
    if (!f) return CliFail(QStringLiteral("unknown field: ") + a.left(eq));
    record.Assign(*f, a.mid(eq + 1));
  }
  const QByteArray line = AdifRecordLine(record, SettingsOfDataFolder());
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  return 0;
}

struct TAdifSubcommand {
  const char* name;
  int (*run)(const QStringList& args);  // receives the arguments after the sub-command's name
};

// adif import LOG FILE... [--dupes] [--contest NAME] [--counts]: as the import window's
// "Go!" for each file; prints total, converted and bad, and with --counts a second line
// with how many of them were added, merged into a contact the log had, and refused. A file
// that looks like a confirmation service's report is still imported as contacts; stderr
// says so.
int Import(const QStringList& args) {
  QStringList files;
  TImportOptions options;
  bool counts = false;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--dupes")) {
      options.checkDupes = true;
    } else if (args[i] == QLatin1String("--counts")) {
      counts = true;
    } else if (args[i] == QLatin1String("--contest") && i + 1 < args.size()) {
      options.contestName = args[++i];
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return CliUsage(QString::fromLatin1(kUsage));
    } else {
      files << args[i];
    }
  }
  if (args.isEmpty() || files.isEmpty()) return CliUsage(QString::fromLatin1(kUsage));
  TLogContext context;
  if (!CliOpenLog(context, args[0], true)) return 1;
  TImportEnvironment env = context.ImportEnvironment();
  env.adif = SettingsOfDataFolder();
  // The log as it was is kept before the import changes it (an empty log needs no copy).
  if (!context.DataMod().LogTable.IsEmpty()) {
    QString error;
    if (!context.DataMod().KeepCopyBeforeBulkChange(nullptr, &error)) return CliFail(error);
  }
  TLogImport import(env, options);
  import.Begin();
  for (const QString& file : files) {
    const TConfirmationService service = ConfirmationReportService(file);
    if (service != TConfirmationService::None)
      CliErr(file + QStringLiteral(": a ") + ConfirmationServiceName(service) +
             QStringLiteral(" confirmation report, imported as contacts"));
    import.ImportAdifFile(file);
  }
  import.Finish(true);
  QString error;
  if (!context.DataMod().CloseLog(&error)) return CliFail(error);
  const TImportCounters& c = import.Counters();
  CliOut(QString::number(c.total) + QLatin1Char('\t') + QString::number(c.converted) + QLatin1Char('\t') +
         QString::number(c.bad));
  if (counts)
    CliOut(QString::number(c.added) + QLatin1Char('\t') + QString::number(c.merged) + QLatin1Char('\t') +
           QString::number(c.bad));
  return 0;
}

// adif export LOG OUT [...]: the log's view in date and time order; prints total and
// converted.
int Export(const QStringList& args) {
  if (args.size() < 2) return CliUsage(QString::fromLatin1(kUsage));
  TExportOptions options;
  for (int i = 2; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == QLatin1String("--selected")) {
      options.onlySelected = true;
    } else if ((args[i] == QLatin1String("--from") || args[i] == QLatin1String("--to")) && hasValue) {
      const QDate d = QDate::fromString(args[i + 1], Qt::ISODate);
      if (!d.isValid()) return CliFail(QStringLiteral("not a date: ") + args[i + 1]);
      (args[i] == QLatin1String("--from") ? options.from : options.to) = d;
      options.useTimeStamp = true;
      ++i;
    } else if (args[i] == QLatin1String("--operator") && hasValue) {
      options.allOperators = false;
      options.operators << args[++i];
    } else {
      return CliUsage(QString::fromLatin1(kUsage));
    }
  }
  if (options.useTimeStamp && (!options.from.isValid() || !options.to.isValid()))
    return CliFail(QStringLiteral("--from and --to go together"));
  if (!QFileInfo::exists(args[0])) return CliFail(QStringLiteral("no such log: ") + args[0]);
  TLogContext context;
  if (!CliOpenLog(context, args[0], false)) return 1;
  TExportEnvironment env;
  env.dataMod = &context.DataMod();
  env.plan = &context.BandMode();
  env.countries = context.Countries();
  env.adif = SettingsOfDataFolder();
  TExportCounters counters;
  QString error;
  if (!ExportLogToAdif(env, args[1], options, &counters, {}, &error))
    return CliFail(QStringLiteral("Error open file! ") + error);
  // The export saved the log; closing puts its statistics record back.
  if (!context.DataMod().CloseLog(&error)) return CliFail(error);
  CliOut(QString::number(counters.total) + QLatin1Char('\t') + QString::number(counters.converted));
  return 0;
}

const TAdifSubcommand kSubcommands[] = {
    {"fields", Fields},
    {"record", Record},
    {"import", Import},
    {"export", Export},
};

int RunAdif(const QStringList& args) {
  if (!args.isEmpty()) {
    for (const TAdifSubcommand& sub : kSubcommands)
      if (args[0] == QLatin1String(sub.name)) return sub.run(args.mid(1));
  }
  return CliUsage(QString::fromLatin1(kUsage));
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("adif"), QString::fromLatin1(kUsage), RunAdif);
