// tovak-cli table dump FILE
// tovak-cli table create FILE FIELDS [--comment TEXT] [--protect]
//
// A protected table's password comes from the environment variable TOVAK_TABLE_PASSWORD,
// never from the command line (where other users of the machine could read it).
#include "cli/CliCommand.h"
#include "common/CodePage.h"
#include "table/TableImage.h"
#include "table/TableText.h"
#include "table/TarnSession.h"

#include <QFileInfo>

#include <optional>

namespace {

// The usage text that CliUsage shows for every malformed command line. It is also registered with
// the command. Its FIELDS line documents the syntax that ParseFields accepts.
const char kUsage[] =
    "table dump FILE\n"
    "table create FILE FIELDS [--comment TEXT] [--protect]\n"
    "  FIELDS: name:typecode[size],... e.g. Call:A,Freq:f,DateQSO:d,Note:s200\n"
    "  the password of a protected table is read from TOVAK_TABLE_PASSWORD";

// An unset variable gives an empty string. Dump passes that on as the password, while Create with
// --protect refuses it.
QString PasswordFromEnvironment() { return qEnvironmentVariable("TOVAK_TABLE_PASSWORD"); }

// Any failure to load or read the table ends in CliFail before anything is printed. Otherwise the
// output is a header line (kind letter, record count, field count), one line per field, an
// optional "comment" line, then one tab-joined line per record.
int Dump(const QString& path) {
  QByteArray image;
  QString error;
  if (!LoadImageFile(path, &image, &error)) return CliFail(error);
  // Only the environment's password is tried: nobody is asked.
  TTarnSession::Instance().SetPasswordPrompt({});
  TTableReadOptions options;
  options.password = PasswordFromEnvironment();
  options.tableName = QFileInfo(path).fileName();
  const TTableReadResult r = ReadTableImage(image, options);
  if (!r.ok) return CliFail(QStringLiteral("Error opening table: ") + r.error);

  const TTarnFieldList& fields = r.content.fields;
  const QChar tab = QLatin1Char('\t');
  CliOut(QString(QLatin1Char(r.kind)) + tab + QString::number(r.content.records.size()) + tab +
         QString::number(fields.Count()));
  for (const TTarnField& f : fields.Fields()) {
    CliOut(f.name + tab + QLatin1Char(f.TypeCode()) + tab + QString::number(f.size) + tab + EscapeText(f.defaultText) +
           tab + EscapeText(f.extraText));
  }
  // The comment is stored as legacy code-page bytes, so it is decoded before it goes through
  // EscapeText like the field texts.
  if (r.content.comment) CliOut(QStringLiteral("comment") + tab + EscapeText(DecodeLegacy(*r.content.comment)));
  for (const TTarnRecordDataPtr& rec : r.content.records) {
    QStringList values;
    values.reserve(fields.Count());
    // Values follow the field list's order, so each column lines up with the field lines printed
    // above.
    for (const TTarnField& f : fields.Fields()) values.append(FormatFieldValue(f, *rec));
    CliOut(values.join(tab));
  }
  return 0;
}

// "name:typecode[size]"; the size only after "s".
bool ParseFields(const QString& spec, TTarnFieldList* fields, QString* error) {
  // Items are added in order, and the first bad item stops parsing. For example, "Note:s200" gives
  // name "Note" and type "s200", which splits into code 's' and sizeText "200".
  for (const QString& item : spec.split(QLatin1Char(','))) {
    // The last colon is used, so "a:b:A" gives name "a:b" and type "A".
    const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? QString() : item.left(colon).trimmed();
    const QString type = colon < 0 ? QString() : item.mid(colon + 1).trimmed();
    // This also rejects an item with no colon, and the empty item left by a trailing comma or an
    // empty spec.
    if (name.isEmpty() || type.isEmpty()) {
      *error = QStringLiteral("Invalid field description '%1' (expected name:typecode)").arg(item);
      return false;
    }
    const QChar code = type[0];
    const QString sizeText = type.mid(1);
    std::optional<TTarnField> f;
    // Only ASCII codes reach FieldFromTypeCode, and a size only with 's'. So "A20" leaves f empty
    // and is reported as an unknown type code.
    if (code.unicode() < 128 && (code == QLatin1Char('s') || sizeText.isEmpty()))
      f = FieldFromTypeCode(name, static_cast<char>(code.unicode()), sizeText);
    // A size longer than nine digits, such as "s1234567890", is refused even if FieldFromTypeCode
    // accepted it.
    if (!f || (code == QLatin1Char('s') && sizeText.size() > 9)) {
      *error = QStringLiteral("Unknown type code '%1' of field '%2'").arg(type, name);
      return false;
    }
    // Spaces become underscores before the duplicate check, so "My Call" and "My_Call" collide.
    f->name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (fields->IndexOf(f->name) >= 0) {
      *error = QStringLiteral("Duplicate field name '%1'").arg(f->name);
      return false;
    }
    fields->Add(std::move(*f));
  }
  return true;
}

// Every input line must parse before WriteTableImage and SaveImageToFile run. Any earlier failure
// returns without touching the file.
int Create(const QString& path, const QString& fieldSpec, const std::optional<QString>& comment, bool protect) {
  TTableImageContent content;
  QString error;
  if (!ParseFields(fieldSpec, &content.fields, &error)) return CliFail(error);
  const TTarnFieldList& fields = content.fields;
  TTableWriteOptions options;
  if (protect) {
    options.password = PasswordFromEnvironment();
    // --protect without the environment variable fails instead of writing an unprotected table.
    if (options.password.isEmpty()) return CliFail(QStringLiteral("--protect needs the password in TOVAK_TABLE_PASSWORD"));
  }
  if (comment) {
    // The comment is stored in the current code page, so characters it cannot hold are refused
    // rather than lost.
    if (!CurrentCodePage()->CanEncode(*comment))
      return CliFail(QStringLiteral("The comment has characters that code page %1 cannot store").arg(CurrentCodePage()->Name()));
    content.comment = CurrentCodePage()->FromUnicode(*comment);
  }

  QStringList lines = QString::fromUtf8(CliReadStdin()).split(QLatin1Char('\n'));
  // An empty stdin splits into one empty line, which is removed here, so it gives a table with no
  // records.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the final line end
  content.records.reserve(static_cast<size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QStringList values = line.split(QLatin1Char('\t'));
    if (values.size() != fields.Count())
      return CliFail(QStringLiteral("Line %1 has %2 values, expected %3").arg(i + 1).arg(values.size()).arg(fields.Count()));
    auto rec = std::make_shared<TTarnRecordData>(fields);
    for (int f = 0; f < fields.Count(); ++f) {
      if (!ParseFieldValue(fields[f], values[f], rec.get(), &error))
        return CliFail(QStringLiteral("Line %1: %2").arg(i + 1).arg(error));
    }
    content.records.push_back(std::move(rec));
  }

  QByteArray image;
  if (!WriteTableImage(content, options, &image, &error)) return CliFail(error);
  if (!SaveImageToFile(image, path, false, &error)) return CliFail(error);
  return 0;
}

// For create, options may come anywhere among the two positionals. --comment takes the next
// argument even if it starts with "--". Any other "--" word shows the usage.
int RunTable(const QStringList& args) {
  const QString usage = QString::fromLatin1(kUsage);
  if (args.isEmpty()) return CliUsage(usage);
  if (args[0] == QLatin1String("dump")) {
    if (args.size() != 2) return CliUsage(usage);
    return Dump(args[1]);
  }
  if (args[0] == QLatin1String("create")) {
    QStringList positional;
    std::optional<QString> comment;
    bool protect = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
      if (args[i] == QLatin1String("--comment")) {
        // --comment as the last argument has no text and shows the usage.
        if (i + 1 >= args.size()) return CliUsage(usage);
        comment = args[++i];
      } else if (args[i] == QLatin1String("--protect")) {
        protect = true;
      } else if (args[i].startsWith(QLatin1String("--"))) {
        return CliUsage(usage);
      } else {
        positional.append(args[i]);
      }
    }
    if (positional.size() != 2) return CliUsage(usage);
    return Create(positional[0], positional[1], comment, protect);
  }
  return CliUsage(usage);
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("table"), QString::fromLatin1(kUsage), RunTable);
