// Writes the seed designs of the program folder's Label folder: a QSL card, a sheet of
// address labels and a log page, at 96 pixels per inch.
//   make_seed_designs FOLDER
#include "qsldesigner/QslProject.h"
#include "qsldesigner/TvxWriter.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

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
  TFigureObj header = Figure(TFigureType::Square, 24, 120, 504, 142,
                             QStringLiteral("Date          UTC      Band     Mode     RST      QSL"));
  header.BrushColor = 0xE0E0E0;
  header.FontName = QStringLiteral("Arial");
  header.FontSize = 9;
  header.FontStyle = fsBold;
  header.VAlign = 1;
  p.Figures.push_back(header);
  // Three contacts a card: the frame shows their room in the designer too.
  TFigureObj field = Figure(TFigureType::GroupField, 24, 142, 504, 194,
                            QStringLiteral("[QSO_DATE]   [TIME_ON]   [BAND]   [MODE]   [RST_SENT]   [QSL]"));
  field.FontName = QStringLiteral("Arial");
  field.FontSize = 9;
  p.Figures.push_back(field);
  TFigureObj thanks = Figure(TFigureType::Square, 24, 270, 504, 312, QStringLiteral("73 de [OPERATOR]"));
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
  p.Figures.push_back(Text(40, 40, 400, 28, QStringLiteral("Station log [OPERATOR]"), 16, true));
  p.Figures.push_back(Text(600, 44, 150, 20, QStringLiteral("Page [PAGENUM] of [PAGES]"), 9, false));
  TFigureObj header = Figure(TFigureType::Square, 38, 80, 755, 102,
                             QStringLiteral("Date            UTC       Call              Band      Mode      RST s/r"));
  header.BrushColor = 0xE0E0E0;
  header.HAlign = 0;
  header.VAlign = 1;
  header.FontName = QStringLiteral("Arial");
  header.FontSize = 9;
  header.FontStyle = fsBold;
  p.Figures.push_back(header);
  TFigureObj row = Figure(TFigureType::GroupField, 38, 100, 755, 122,
                          QStringLiteral("[QSO_DATE]    [TIME_ON]    [CALL]    [BAND]    [MODE]    [RST_SENT]/[RST_RCVD]"));
  row.HAlign = 0;
  row.VAlign = 1;
  row.Transparent = 0;
  row.FontName = QStringLiteral("Arial");
  row.FontSize = 9;
  p.Figures.push_back(row);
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
