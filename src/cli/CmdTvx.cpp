// tovak-cli tvx dump FILE
// tovak-cli tvx new KIND OUT [--ppi N]
// tovak-cli tvx render FILE OUT.png|OUT.pdf [--ppi N]
// tovak-cli tvx subst TEXT [--field NAME=VALUE]... [--date-format 0|1|2] [--freq-format 0|1|2] [--via-determine]
#include "cli/CliCommand.h"
#include "common/DataFolder.h"
#include "common/Numbers.h"
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/TvxPageImage.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"
#include "qsldesigner/VelmoSettings.h"
#include "settings/TvIniFile.h"

#include <QFileInfo>

namespace {

const char kUsage[] =
    "tvx dump FILE\n"
    "tvx new KIND OUT [--ppi N]\n"
    "tvx render FILE OUT.png|OUT.pdf [--ppi N]\n"
    "tvx subst TEXT [--field NAME=VALUE]... [--date-format 0|1|2] [--freq-format 0|1|2] [--via-determine]";

// Every malformed tvx command line ends here with the full usage text.
int Usage() { return CliUsage(QString::fromLatin1(kUsage)); }

// The designer's settings as the program would read them (read only).
TVelmoSettings Settings() {
  const TTvIniFile ini(DataPath(QString::fromLatin1(kVelmoIniName)), false);
  return ReadVelmoSettings(ini);
}

// Backslashes are doubled first, so an escape produced later stays distinct from a literal
// backslash. CRLF is replaced before a lone LF, so "\r\n" becomes one "\n" rather than "\r\\n".
QString Escaped(QString text) {
  text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
  text.replace(QLatin1String("\n"), QLatin1String("\\n"));
  text.replace(QLatin1String("\t"), QLatin1String("\\t"));
  return text;
}

// Takes "--ppi N" out of `args`; false on a bad value.
bool TakePpi(QStringList& args, int* ppi) {
  *ppi = 96;
  // Only the first "--ppi" is taken out. A second one stays in args, and the caller's argument
  // count then fails.
  const qsizetype i = args.indexOf(QStringLiteral("--ppi"));
  if (i < 0) return true;
  if (i + 1 >= args.size()) return false;
  bool ok = false;
  *ppi = args[i + 1].toInt(&ok);
  // The pair is removed even when the value is bad, but the false return makes the caller show
  // usage. "--ppi 300" passes; "--ppi 20" and "--ppi x" fail.
  args.remove(i, 2);
  return ok && *ppi >= 24 && *ppi <= 1200;
}

// Errors and warnings are printed here on stderr, so callers only check r.ok and return 1 without
// a second message.
TTvxReadResult Load(const QString& path) {
  TTvxReadResult r = ReadTvxFile(path, Settings().Defaults);
  if (!r.ok) CliErr(r.message + QStringLiteral(" ") + r.reason);
  for (const QString& w : r.warnings) CliErr(QStringLiteral("warning: ") + w);
  return r;
}

// Lines are printed in this order: kind number and file version, page, labels (only for label
// projects), formats, grid, then one line per figure. A picture appears only as its byte count,
// and the text is escaped so each figure stays on one line.
int RunDump(const QStringList& args) {
  if (args.size() != 1) return Usage();
  const TTvxReadResult r = Load(args[0]);
  if (!r.ok) return 1;
  const TQslProject& p = r.project;
  const auto F = [](double v) { return FormatFloat(v); };
  CliOut(QStringLiteral("%1\t%2").arg(static_cast<int>(p.Kind)).arg(r.version));
  CliOut(QStringList{QStringLiteral("page"), p.Page.PaperName, QString::number(p.Page.Orientation), F(p.Page.PageWidth),
                     F(p.Page.PageHeight), F(p.Page.LeftMargin), F(p.Page.TopMargin), F(p.Page.RightMargin),
                     F(p.Page.BottomMargin)}
             .join(u'\t'));
  if (p.Kind == TProjectKind::Labels) {
    const TLabelSheet& s = p.Labels;
    CliOut(QStringList{QStringLiteral("labels"), F(s.LabelLeftMargin), F(s.LabelTopMargin), F(s.HorizStep),
                       F(s.VertStep), F(s.LabelWidth), F(s.LabelHeight), QString::number(s.ColCount),
                       QString::number(s.RowCount)}
               .join(u'\t'));
  }
  CliOut(QStringLiteral("formats\t%1\t%2\t%3\t%4")
             .arg(p.DateFormat)
             .arg(p.QSOCountOnQSL)
             .arg(p.QSOCountOnPaper)
             .arg(p.PointsBetweenQSO));
  CliOut(QStringLiteral("grid\t%1\t%2").arg(p.GridStep).arg(p.GridUnit == TGridUnit::Mm ? "Mm" : "Pixels"));
  for (const TFigureObj& f : p.Figures) {
    // The four border flags run together as one field, in left, right, top, bottom order.
    const QString sides = QStringLiteral("%1%2%3%4").arg(f.LeftLine).arg(f.RightLine).arg(f.TopLine).arg(f.BottomLine);
    CliOut(QStringList{QStringLiteral("figure"), QString::number(f.Type), QString::number(f.XBegin),
                       QString::number(f.YBegin), QString::number(f.XEnd), QString::number(f.YEnd), f.FontName,
                       QString::number(f.FontSize), QString::number(f.FontStyle), QString::number(f.FontColor),
                       QString::number(f.VAlign), QString::number(f.HAlign), QString::number(f.PenColor),
                       QString::number(f.BrushColor), QString::number(f.LineWidth), QString::number(f.LineStyle),
                       sides, QString::number(f.Transparent), QString::number(f.Picture.Bytes().size()),
                       Escaped(f.Text)}
               .join(u'\t'));
  }
  return 0;
}

int RunNew(const QStringList& argsIn) {
  QStringList args = argsIn;
  int ppi = 96;
  if (!TakePpi(args, &ppi) || args.size() != 2) return Usage();
  // The kind by number or by name, as File > New names it.
  static const std::pair<const char*, int> kNames[] = {{"qsl", 1}, {"labels", 2}, {"log", 3}};
  bool ok = false;
  // A number such as "2" is taken as it is. A name, matched without regard to case, overrides it,
  // so "Labels" gives 2. IsValidProjectKind rejects other numbers.
  int kind = args[0].toInt(&ok);
  for (const auto& [name, number] : kNames)
    if (args[0].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      kind = number;
      ok = true;
    }
  if (!ok || !IsValidProjectKind(kind))
    return CliFail(QStringLiteral("KIND is 1 or qsl (QSL card), 2 or labels (Labels), 3 or log (Log)"));
  // An empty design does not depend on the screen: the resolution only places figures.
  const TQslProject p = NewProject(static_cast<TProjectKind>(kind), Settings().Defaults);
  QString error;
  if (!SaveTvxFile(args[1], p, &error)) return CliFail(error);
  return 0;
}

int RunRender(const QStringList& argsIn) {
  QStringList args = argsIn;
  int ppi = 96;
  if (!TakePpi(args, &ppi) || args.size() != 2) return Usage();
  const TTvxReadResult r = Load(args[0]);
  if (!r.ok) return 1;
  const TScreenRes res{ppi, ppi};
  // Placeholders are substituted with the project's own date format.
  const TSubstSettings subst = Settings().Subst(r.project.DateFormat);
  const QString out = args[1];
  // The suffix is compared in lower case, so "card.PDF" renders a PDF. Any suffix other than pdf
  // or png is refused only after the file has loaded.
  const QString suffix = QFileInfo(out).suffix().toLower();
  if (suffix == QLatin1String("pdf")) {
    QString error;
    if (!RenderPagePdf(r.project, res, subst, out, &error)) return CliFail(error);
    return 0;
  }
  if (suffix != QLatin1String("png")) return CliFail(QStringLiteral("OUT must end with .png or .pdf"));
  QString tooLarge;
  // PNG output is checked for size first; PDF output is not checked here.
  if (!PageImageFits(r.project, res, &tooLarge)) return CliFail(tooLarge);
  if (!RenderPageImage(r.project, res, subst).save(out, "PNG")) return CliFail(QStringLiteral("cannot write ") + out);
  return 0;
}

// Builds a card with one contact. Names in kContact fill contact 0. Any other name must be a card
// field known to CardFieldSlot.
int RunSubst(const QStringList& args) {
  if (args.isEmpty()) return Usage();
  const QString text = args[0];
  TQSORect card;
  card.SetContactCount(1);
  TVelmoSettings settings = Settings();
  int dateFormat = settings.Defaults.DateFormat;
  static const std::pair<const char*, int> kContact[] = {
      {"QSO_DATE", qsDate}, {"TIME_ON", qsTimeOn},   {"BAND", qsBand},          {"FREQ", qsFreq}, {"MODE", qsMode},
      {"RST_SENT", qsRstSent}, {"RST_RCVD", qsRstRcvd}, {"QSL", qsQslText}, {"OPERATOR", qsOperator}};
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // An option in last place has no value and falls through to the final branch, which shows the
    // usage.
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--field") && hasValue) {
      const QString nv = args[++i];
      const qsizetype eq = nv.indexOf(u'=');
      // eq <= 0 rejects both a missing "=" and an empty name such as "=x".
      if (eq <= 0) return Usage();
      // Names are upper-cased, so "rst_sent=599" fills the RST_SENT contact slot.
      const QString name = nv.left(eq).toUpper(), value = nv.mid(eq + 1);
      bool known = false;
      for (const auto& [n, slot] : kContact)
        if (name == QLatin1String(n)) {
          card.SetContact(slot, 0, value);
          known = true;
        }
      if (!known) {
        if (CardFieldSlot(name) < 0) return CliFail(QStringLiteral("unknown field: ") + name);
        card.SetCard(name, value);
      }
    } else if ((a == QLatin1String("--date-format") || a == QLatin1String("--freq-format")) && hasValue) {
      bool ok = false;
      const int v = args[++i].toInt(&ok);
      // Both formats accept only 0, 1 or 2. The date format overrides the settings default, and
      // the frequency format is written into the settings.
      if (!ok || v < 0 || v > 2) return Usage();
      (a == QLatin1String("--date-format") ? dateFormat : settings.FreqFormat) = v;
    } else if (a == QLatin1String("--via-determine")) {
      settings.ViaDetermine = true;
    } else {
      return Usage();
    }
  }
  // Contact 0 is substituted with the chosen date format, and the settings are changed by any
  // --freq-format or --via-determine.
  CliOut(SubstitutePlaceholders(text, &card, 0, settings.Subst(dateFormat)));
  return 0;
}

int RunTvx(const QStringList& args) {
  if (args.isEmpty()) return Usage();
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == QLatin1String("dump")) return RunDump(rest);
  if (sub == QLatin1String("new")) return RunNew(rest);
  if (sub == QLatin1String("render")) return RunRender(rest);
  if (sub == QLatin1String("subst")) return RunSubst(rest);
  return Usage();
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("tvx"), QString::fromLatin1(kUsage), RunTvx);
