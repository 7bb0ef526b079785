// tovak-cli adif fields FILE [--fields F1,F2,...]
// tovak-cli adif record FIELD=VALUE...
//
// Each sub-command is one entry of kSubcommands; RunAdif picks it by the word after
// "adif". The tag renaming and the user fields' tag names come from tovak.ini in the data
// folder, as they do in the logging program.
#include "cli/CliCommand.h"
#include "common/DataFolder.h"
#include "exchange/AdifReader.h"
#include "exchange/AdifSettings.h"
#include "exchange/AdifWriter.h"
#include "exchange/QsoRecord.h"
#include "settings/TvIniFile.h"
#include "table/TableText.h"

#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

const char kUsage[] =
    "adif fields FILE [--fields F1,F2,...]\n"
    "adif record FIELD=VALUE...";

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

const TAdifSubcommand kSubcommands[] = {
    {"fields", Fields},
    {"record", Record},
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
