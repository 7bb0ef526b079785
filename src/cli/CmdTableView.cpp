// tovak-cli table filter FILE EXPR [--order FIELDS] [--desc] [--case-insensitive]
// tovak-cli table locate FILE FIELDS VALUES
//
// Both open the table through the data-set engine and print records in the table dump's
// value format. FIELDS are separated by ";" (or ","); VALUES by TAB, or by ";" when the
// text holds no TAB.
#include "cli/CliCommand.h"
#include "table/TableText.h"
#include "table/TarnDataset.h"
#include "table/TarnSession.h"

#include <memory>

namespace {

const char kFilterUsage[] = "table filter FILE EXPR [--order FIELDS] [--desc] [--case-insensitive]";
const char kLocateUsage[] = "table locate FILE FIELDS VALUES";

// Opens a table file; the password of a protected one comes from TOVAK_TABLE_PASSWORD.
std::unique_ptr<TTarnTable> OpenTable(const QString& path) {
  // With no prompt, only the environment's password is tried. Both callers call this inside their
  // try blocks, so an ETarnError raised while opening is reported through CliFail.
  TTarnSession::Instance().SetPasswordPrompt({});
  auto t = std::make_unique<TTarnTable>();
  t->SetTableName(path);
  t->Password = qEnvironmentVariable("TOVAK_TABLE_PASSWORD");
  t->ReadOnly = true;
  t->Open();
  return t;
}

// `row` is zero-based in the data set's current filtered and sorted view. RunFilter counts from 0,
// and RunLocate passes RecNo() - 1.
QString RecordLine(TTarnDataset& ds, int row) {
  const TTarnFieldList& fields = ds.Cursor()->fields;
  const TTarnRecordData& data = *ds.ViewRecord(row)->data;
  QStringList values;
  values.reserve(fields.Count());
  for (const TTarnField& f : fields.Fields()) values.append(FormatFieldValue(f, data));
  return values.join(QLatin1Char('\t'));
}

// Commas become semicolons, so "Call,Band" and "Call;Band" name the same fields.
QString FieldList(const QString& names) {
  QString n = names;
  n.replace(QLatin1Char(','), QLatin1Char(';'));
  return n;
}

// Options may come before, between or after FILE and EXPR. Exactly two positionals are required.
int RunFilter(const QStringList& args) {
  QStringList positional;
  QString order;
  int sortOptions = 0;
  int filterOptions = 0;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--order")) {
      if (i + 1 >= args.size()) return CliUsage(QString::fromLatin1(kFilterUsage));
      order = FieldList(args[++i]);
    } else if (args[i] == QLatin1String("--desc")) {
      sortOptions |= vsoDescendSort;
    } else if (args[i] == QLatin1String("--case-insensitive")) {
      // --case-insensitive affects both the sort order and the filter comparison.
      sortOptions |= vsoCaseInsensitive;
      filterOptions |= foCaseInsensitive;
    } else if (args[i].startsWith(QLatin1String("--"))) {
      return CliUsage(QString::fromLatin1(kFilterUsage));
    } else {
      positional << args[i];
    }
  }
  if (positional.size() != 2) return CliUsage(QString::fromLatin1(kFilterUsage));
  try {
    auto t = OpenTable(positional[0]);
    t->SetSortOptions(sortOptions);
    t->SetFilterOptions(filterOptions);
    t->SetFilter(positional[1]);
    t->SetFiltered(true);
    // Without --order, the empty string is passed as the index field names.
    t->SetIndexFieldNames(order);
    for (int row = 0; row < t->RecordCount(); ++row) CliOut(RecordLine(*t, row));
    // The count line always comes last, so a filter that matches nothing prints only "count\t0".
    CliOut(QStringLiteral("count\t") + QString::number(t->RecordCount()));
  } catch (const ETarnError& e) {
    return CliFail(e.Message());
  }
  return 0;
}

int RunLocate(const QStringList& args) {
  if (args.size() != 3) return CliUsage(QString::fromLatin1(kLocateUsage));
  try {
    auto t = OpenTable(args[0]);
    QVariantList values;
    // A TAB anywhere switches the separator. "A;B\tC" gives the two values "A;B" and "C", while
    // "K1ABC;20m" gives "K1ABC" and "20m".
    const QChar sep = args[2].contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(';');
    for (const QString& v : args[2].split(sep)) values << v;
    if (!t->Locate(FieldList(args[1]), values)) return CliFail(QStringLiteral("not found"));
    // RecNo is taken as one-based, so the located record is view row RecNo() - 1.
    CliOut(RecordLine(*t, t->RecNo() - 1));
  } catch (const ETarnError& e) {
    return CliFail(e.Message());
  }
  return 0;
}

}  // namespace

TOVAK_CLI_SUBCOMMAND(QStringLiteral("table"), QStringLiteral("filter"), QString::fromLatin1(kFilterUsage), RunFilter);
TOVAK_CLI_SUBCOMMAND(QStringLiteral("table"), QStringLiteral("locate"), QString::fromLatin1(kLocateUsage), RunLocate);
