// Writes the seed designs of the program folder's Label folder: a QSL card, a sheet of
// address labels and a log page, at 96 pixels per inch.
//   make_seed_designs FOLDER
#include "qsldesigner/QslProject.h"
#include "qsldesigner/TvxWriter.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

TFigureObj Figure(TFigureType type, int x1, int y1, int x2, int y2, const QString& text = {}) {
  TFigureObj f = NewFigure(type, x1, y1, 1, 0, type == TFigureType::Label ? 0 : -1);
  f.XEnd = x2;
  f.YEnd = y2;
  f.Text = text;
  f.Selected = 0;
  return f;
}

TFigureObj Text(int x, int y, int w, int h, const QString& text, int size, bool bold, int halign = 0) {
  TFigureObj f = Figure(TFigureType::Label, x, y, x + w, y + h, text);
  f.FontName = QStringLiteral("Arial");
  f.FontSize = size;
  f.FontStyle = bold ? fsBold : 0;
  f.HAlign = static_cast<uint8_t>(halign);
  return f;
}

// A table of columns: a grey heading box over a group field per column, the heading and
// the values centred in the same box, so that they line up in any font. `edges` are the
// columns' left edges and the table's right edge. `valign` places the values: a field of
// several contacts (a card) lists them from its top, a log row is centred.
void Columns(TQslProject& p, const std::vector<int>& edges, int headTop, int rowTop, int rowBottom, uint8_t valign,
             const std::vector<std::pair<QString, QString>>& columns) {
  for (size_t i = 0; i < columns.size(); ++i) {
    TFigureObj head = Figure(TFigureType::Square, edges[i], headTop, edges[i + 1], rowTop, columns[i].first);
    head.BrushColor = 0xE0E0E0;
    head.FontName = QStringLiteral("Arial");
    head.FontSize = 9;
    head.FontStyle = fsBold;
    head.HAlign = 1;
    head.VAlign = 1;
    p.Figures.push_back(head);
    TFigureObj field = Figure(TFigureType::GroupField, edges[i], rowTop, edges[i + 1], rowBottom, columns[i].second);
    field.FontName = QStringLiteral("Arial");
    field.FontSize = 9;
    field.HAlign = 1;
    field.VAlign = valign;
    field.Transparent = 0;
    p.Figures.push_back(field);
  }
}

TQslProject QslCard() {
  TQslProject p = NewProject(TProjectKind::QslCard);
  p.Page.PaperName = QStringLiteral("Other format");
  p.Page.PageWidth = 140;
  p.Page.PageHeight = 90;
  p.Page.LeftMargin = p.Page.TopMargin = p.Page.RightMargin = p.Page.BottomMargin = 5;
  p.QSOCountOnQSL = 3;
  TFigureObj frame = Figure(TFigureType::RoundRect, 8, 8, 520, 330);
  frame.Transparent = 0;
  frame.LineWidth = 2;
  p.Figures.push_back(frame);
  p.Figures.push_back(Text(24, 20, 300, 30, QStringLiteral("To Radio [CALL]"), 18, true));
  p.Figures.push_back(Text(24, 56, 300, 20, QStringLiteral("[QSL_VIA:]"), 10, false));
  TFigureObj rule = Figure(TFigureType::Line, 24, 100, 504, 100);
  rule.LineWidth = 2;
  p.Figures.push_back(rule);
  // Three contacts a card: the frames show their room in the designer too.
  Columns(p, {24, 124, 188, 260, 332, 404, 504}, 120, 142, 194, 0,
          {{QStringLiteral("Date"), QStringLiteral("[QSO_DATE]")},
           {QStringLiteral("UTC"), QStringLiteral("[TIME_ON]")},
           {QStringLiteral("Band"), QStringLiteral("[BAND]")},
           {QStringLiteral("Mode"), QStringLiteral("[MODE]")},
           {QStringLiteral("RST"), QStringLiteral("[RST_SENT]")},
           {QStringLiteral("QSL"), QStringLiteral("[QSL]")}});
  TFigureObj thanks = Figure(TFigureType::Square, 24, 270, 504, 312, QStringLiteral("73 de [STATION_CALLSIGN]"));
  thanks.Transparent = 0;
  thanks.LeftLine = thanks.RightLine = thanks.TopLine = thanks.BottomLine = 0;
  thanks.FontName = QStringLiteral("Arial");
  thanks.FontSize = 14;
  thanks.FontStyle = fsItalic;
  thanks.HAlign = 2;
  thanks.VAlign = 2;
  p.Figures.push_back(thanks);
  return p;
}

TQslProject LabelSheet() {
  TQslProject p = NewProject(TProjectKind::Labels);
  // Figures sit inside the first label, which starts at the label margins (10 mm, 38 px).
  p.Figures.push_back(Text(46, 44, 200, 24, QStringLiteral("[CALL]"), 14, true));
  p.Figures.push_back(Text(46, 70, 200, 18, QStringLiteral("[NAME]"), 9, false));
  p.Figures.push_back(Text(46, 88, 200, 18, QStringLiteral("[QSL_VIA:]"), 9, false));
  p.Figures.push_back(Text(250, 88, 100, 18, QStringLiteral("[QSO_DATE]"), 8, false));
  return p;
}

TQslProject LogPage() {
  TQslProject p = NewProject(TProjectKind::Log);
  // The heading names the station of the page's contacts.
  p.Figures.push_back(Text(40, 40, 400, 28, QStringLiteral("Station log [STATION_CALLSIGN]"), 16, true));
  p.Figures.push_back(Text(600, 44, 150, 20, QStringLiteral("Page [PAGENUM] of [PAGES]"), 9, false));
  // One row of group fields per contact, each row 20 pixels below the one before.
  Columns(p, {38, 158, 248, 418, 518, 628, 755}, 80, 100, 122, 1,
          {{QStringLiteral("Date"), QStringLiteral("[QSO_DATE]")},
           {QStringLiteral("UTC"), QStringLiteral("[TIME_ON]")},
           {QStringLiteral("Call"), QStringLiteral("[CALL]")},
           {QStringLiteral("Band"), QStringLiteral("[BAND]")},
           {QStringLiteral("Mode"), QStringLiteral("[MODE]")},
           {QStringLiteral("RST s/r"), QStringLiteral("[RST_SENT]/[RST_RCVD]")}});
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_designs FOLDER\n");
    return 1;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const std::pair<const char*, TQslProject> designs[] = {
      {"QSL_form.tvx", QslCard()}, {"Labels_form.tvx", LabelSheet()}, {"Log_form.tvx", LogPage()}};
  for (const auto& [name, project] : designs) {
    QString error;
    if (!SaveTvxFile(folder.filePath(QString::fromLatin1(name)), project, &error)) {
      std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
      return 1;
    }
  }
  return 0;
}
