// make_band_tables SOURCES_DIR OUT_DIR
//
// Builds the seed tables of the band and mode plan from the readable sources in
// data/sources: DATA/Band.dat (the Region 1 plan) with DATA/Band_Region1..3.dat beside it,
// DATA/Mode.dat, DATA/Report.dat and the empty DATA/RDA.dat and DATA/IOTA.dat.
#include "common/Numbers.h"
#include "qso/BandModeTables.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {
// One kept source line split into words, with its 1-based line number in the file for error
// messages.
struct TSourceLine {
  int number;
  QStringList words;
};

// Lines are trimmed. Blank lines and lines starting with '#' are dropped but still counted, so the
// numbers kept match the file. A file that cannot be opened throws.
std::vector<TSourceLine> ReadSource(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("cannot read " + path.toStdString());
  std::vector<TSourceLine> out;
  int n = 0;
  QTextStream in(&f);
  // Static, so it is compiled once. With SkipEmptyParts, any run of spaces or tabs splits the line
  // only once.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    ++n;
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    out.push_back({n, line.split(blanks, Qt::SkipEmptyParts)});
  }
  return out;
}

// Throws a "path:line: what" message. main catches it, prints it and exits with 1.
[[noreturn]] void Fail(const QString& path, int line, const QString& what) {
  throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what).toStdString());
}

double Number(const QString& path, int line, const QString& text) {
  double v = 0;
  if (!TryStrToFloat(text, &v)) Fail(path, line, QStringLiteral("not a number: ") + text);
  return v;
}

// Sets a text field, refusing a value longer than the field.
void SetText(TTarnTable& t, const char* field, const QString& value, const QString& path, int line) {
  TField* f = t.FieldByName(QLatin1String(field));
  // The length is counted in QString characters against the field's Size, so a too-long value
  // stops the build instead of being stored.
  if (value.size() > f->Size()) Fail(path, line, QStringLiteral("%1 longer than %2 characters: %3").arg(field).arg(f->Size()).arg(value));
  f->SetAsString(value);
}

void Save(TTarnTable& t, const QString& path) {
  // Deletes any earlier output at this path before writing the table.
  QFile::remove(path);
  t.SaveToFile(path);
}

// A "colour MODE VALUE" line sets the colour of a mode, and any other line adds one band row. A
// colour must come on an earlier line than the bands that use it, because the hash fills as lines
// are read. The finished table is saved to every path in outputs.
void BuildBandPlan(const QString& source, const QStringList& outputs) {
  TTarnTable t;
  OpenEmptyBandModeTable(t, BandModeTableSpec(TBandModeTableId::Band));
  QHash<QString, qint32> colours;
  for (const TSourceLine& l : ReadSource(source)) {
    if (l.words[0] == QLatin1String("colour")) {
      if (l.words.size() != 3) Fail(source, l.number, QStringLiteral("colour MODE VALUE expected"));
      bool ok = false;
      // Base 0 reads C-style prefixes: "0xFF0000" is 16711680, a leading 0 means octal, and
      // anything else is decimal. Values above 0x7FFFFFFF wrap negative in the qint32 cast.
      const qint32 c = static_cast<qint32>(l.words[2].toUInt(&ok, 0));
      if (!ok) Fail(source, l.number, QStringLiteral("bad colour ") + l.words[2]);
      // A second colour line for the same mode replaces the first, but only for band rows read
      // after it.
      colours.insert(l.words[1], c);
      continue;
    }
    if (l.words.size() != 5) Fail(source, l.number, QStringLiteral("ADIF NUMBER LOW HIGH MODE expected"));
    const double number = Number(source, l.number, l.words[1]);
    const double low = Number(source, l.number, l.words[2]);
    const double high = Number(source, l.number, l.words[3]);
    // Equal bounds are refused too: LOW 14.0 with HIGH 14.0 fails.
    if (!(low < high)) Fail(source, l.number, QStringLiteral("LOW must be below HIGH"));
    if (!colours.contains(l.words[4])) Fail(source, l.number, QStringLiteral("no colour for mode ") + l.words[4]);
    t.Append();
    // The NUMBER word goes into BandName as a float, while the first word goes into ADIFBandName
    // as text.
    t.FieldByName(QStringLiteral("BandName"))->SetAsFloat(number);
    SetText(t, "ADIFBandName", l.words[0], source, l.number);
    t.FieldByName(QStringLiteral("Low"))->SetAsFloat(low);
    t.FieldByName(QStringLiteral("High"))->SetAsFloat(high);
    SetText(t, "Mode", l.words[4], source, l.number);
    t.FieldByName(QStringLiteral("Color"))->SetAsInteger(colours.value(l.words[4]));
    t.Post();
  }
  // The region 1 plan is written to both Band.dat and Band_Region1.dat.
  for (const QString& out : outputs) Save(t, out);
}

void BuildList(const QString& source, TBandModeTableId id, const QString& output) {
  const TBandModeTableSpec& spec = BandModeTableSpec(id);
  TTarnTable t;
  OpenEmptyBandModeTable(t, spec);
  for (const TSourceLine& l : ReadSource(source)) {
    // Words map one to one onto the spec's fields in order, so no value may contain whitespace.
    if (static_cast<size_t>(l.words.size()) != spec.fields.size())
      Fail(source, l.number, QStringLiteral("%1 columns expected").arg(spec.fields.size()));
    t.Append();
    for (size_t i = 0; i < spec.fields.size(); ++i)
      SetText(t, spec.fields[i].name.toLatin1().constData(), l.words[static_cast<int>(i)], source, l.number);
    t.Post();
  }
  Save(t, output);
}

// Writes a table with the spec's fields and no records.
void BuildEmpty(TBandModeTableId id, const QString& output) {
  TTarnTable t;
  OpenEmptyBandModeTable(t, BandModeTableSpec(id));
  Save(t, output);
}
}  // namespace

// Exit codes are 2 for bad usage, 1 for any failure thrown below and 0 for success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_band_tables SOURCES_DIR OUT_DIR\n");
    return 2;
  }
  // Adding the trailing '/' lets file names be appended directly.
  const QString sources = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  const QString data = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/DATA/");
  try {
    // mkpath also makes missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(data)) throw std::runtime_error("cannot make " + data.toStdString());
    // Tables are built in this order. A failure stops the rest, and the files already written
    // stay.
    BuildBandPlan(sources + QStringLiteral("bandplan_region1.txt"),
                  {data + QStringLiteral("Band.dat"), data + QStringLiteral("Band_Region1.dat")});
    BuildBandPlan(sources + QStringLiteral("bandplan_region2.txt"), {data + QStringLiteral("Band_Region2.dat")});
    BuildBandPlan(sources + QStringLiteral("bandplan_region3.txt"), {data + QStringLiteral("Band_Region3.dat")});
    BuildList(sources + QStringLiteral("modes.txt"), TBandModeTableId::Mode, data + QStringLiteral("Mode.dat"));
    BuildList(sources + QStringLiteral("reports.txt"), TBandModeTableId::Report, data + QStringLiteral("Report.dat"));
    BuildEmpty(TBandModeTableId::Rda, data + QStringLiteral("RDA.dat"));
    BuildEmpty(TBandModeTableId::Iota, data + QStringLiteral("IOTA.dat"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_band_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
