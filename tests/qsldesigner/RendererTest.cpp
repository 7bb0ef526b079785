// Units at two screen resolutions, and the renderer on an offscreen image checked pixel by
// pixel.
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslRenderer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(QslGeometry, MillimetresAndPixelsAt96And120Ppi) {
  const TScreenRes r96{96, 96}, r120{120, 100};
  // The design inch is 25.412 mm, so 25.412 mm is exactly the resolution in pixels, separately for
  // x and y.
  EXPECT_EQ(MmToDesignX(25.412, r96), 96);
  EXPECT_EQ(MmToDesignX(25.412, r120), 120);
  EXPECT_EQ(MmToDesignY(25.412, r120), 100);
  EXPECT_EQ(MmToDesignX(210, r96), 793);  // 793.3: the 25.412 mm inch, not 25.4 (794)
  // 210 / 25.412 × 120 = 991.6, rounded to the nearest pixel.
  EXPECT_EQ(MmToDesignX(210, r120), 992);
  // The third argument multiplies: 10 / 25.412 × 96 × 2 = 75.6 gives 76, and 10 / 25.412 × 100 × 3
  // = 118.05 gives 118 with the y resolution.
  EXPECT_EQ(MmToScreenX(10, r96, 2), 76);
  EXPECT_EQ(MmToScreenY(10, r120, 3), 118);
  EXPECT_NEAR(ScreenToMmX(96, r96, 1), 25.412, 1e-9);
  EXPECT_NEAR(ScreenToMmY(200, r120, 2), 25.412, 1e-9);
  // 3 mm is 11.3 px at 96 and 14.2 px at 120, both rounded. A step in pixels ignores the
  // multiplier and stays 4.
  EXPECT_EQ(GridStepPixelsX(3, TGridUnit::Mm, r96, 1), 11);
  EXPECT_EQ(GridStepPixelsX(3, TGridUnit::Mm, r120, 1), 14);
  EXPECT_EQ(GridStepPixelsY(3, TGridUnit::Mm, r120, 1), 12);
  EXPECT_EQ(GridStepPixelsX(4, TGridUnit::Pixels, r120, 2), 4);
  // Snap rounds to the nearest multiple: 17/11 = 1.55 gives 22 and 16/11 = 1.45 gives 11. With
  // snapping off, the value comes back unchanged.
  EXPECT_EQ(Snap(17, 11, true), 22);
  EXPECT_EQ(Snap(16, 11, true), 11);
  EXPECT_EQ(Snap(16, 11, false), 16);
  // Steps below the minimum are raised: 2 for pixels, 1 for millimetres.
  EXPECT_EQ(ClampGridStep(1, TGridUnit::Pixels), 2);
  EXPECT_EQ(ClampGridStep(0, TGridUnit::Mm), 1);

  TQslProject card = NewProject(TProjectKind::QslCard);
  // 38 px is 10 mm at 96 ppi (37.8 rounded).
  EXPECT_EQ(PrintableFrame(card, r96, 1), QRect(QPoint(38, 38), QPoint(756, 1103)));
  TQslProject labels = NewProject(TProjectKind::Labels);
  EXPECT_EQ(PrintableFrame(labels, r120, 1), QRect(QPoint(47, 39), QPoint(496, 157)));
  // Column 1 and row 2 of 95 × 30 mm labels: 95 mm is 358.9 px and 60 mm is 226.7 px, rounded.
  EXPECT_EQ(LabelOffset(labels.Labels, 1, 2, r96), QPoint(359, 227));
}

// A white image at `ppi` (fonts in points follow the image's resolution).
QImage Surface(int ppi, QSize size = QSize(300, 200)) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  // Dots per metre from ppi: 96 / 0.0254 = 3779.5, stored as 3780.
  const int dpm = static_cast<int>(std::lround(ppi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  return img;
}

void Render(QImage& img, const TQslProject& p, const TRenderParams& params = {}) {
  // The painter ends when it leaves scope, so the image is complete before any caller reads its
  // pixels.
  QPainter painter(&img);
  TRenderParams rp = params;
  // The surface always takes the image's size, whatever the caller's params held.
  rp.surface = img.size();
  RenderFigures(painter, p, rp);
}

// Counts pixels whose grey value is below 128, with the rectangle's bottom and right edges
// included.
int DarkPixels(const QImage& img, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

TEST(QslRenderer, LineEndsFilledRectangleAndLabelTextAt96And120Ppi) {
  for (int ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    const TScreenRes res{ppi, ppi};
    TQslProject p = NewProject(TProjectKind::QslCard);
    // A line 10 mm long starting 5 mm from the left, 5 mm down.
    TFigureObj line = NewFigure(TFigureType::Line, MmToDesignX(5, res), MmToDesignY(5, res), 1, 0, -1);
    line.XEnd = MmToDesignX(15, res);
    line.Selected = 0;
    TFigureObj square = NewFigure(TFigureType::Square, 100, 60, 2, 0, -1);
    square.XEnd = 160;
    square.YEnd = 100;
    square.BrushColor = 0x0000FF;  // red in the 0x00BBGGRR form
    square.PenColor = 0xFF0000;    // blue
    square.Selected = 0;
    TFigureObj label = NewFigure(TFigureType::Label, 180, 120, 1, 0, 0);
    label.Text = QStringLiteral("MMMM");
    label.FontSize = 14;
    label.XEnd = 290;
    label.YEnd = 190;
    label.Selected = 0;
    p.Figures = {line, square, label};
    QImage img = Surface(ppi);
    Render(img, p);
    const int x2 = MmToDesignX(15, res), y = MmToDesignY(5, res);
    // Both end points of the one-pixel line are drawn, while 3 px past its end and 3 px below its
    // middle stay white.
    EXPECT_EQ(img.pixelColor(x2, y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(MmToDesignX(5, res), y), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(x2 + 3, y), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(MmToDesignX(10, res), y + 3), QColor(Qt::white));
    // The fill is red, the left edge at x 100 takes the blue pen, and x 170 lies beyond XEnd 160.
    EXPECT_EQ(img.pixelColor(130, 80), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(100, 80), QColor(Qt::blue));  // the left side in the pen colour
    EXPECT_EQ(img.pixelColor(170, 80), QColor(Qt::white));
    EXPECT_GT(DarkPixels(img, QRect(180, 120, 110, 40)), 20);
    EXPECT_EQ(DarkPixels(img, QRect(180, 165, 110, 25)), 0);  // one line of text only
  }
}

TEST(QslRenderer, TransparencyAndHiddenSidesOfASquare) {
  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj under = NewFigure(TFigureType::Square, 0, 0, 1, 0, -1);
  under.XEnd = 300;
  under.YEnd = 200;
  under.BrushColor = 0x000000;
  under.Selected = 0;
  TFigureObj none = NewFigure(TFigureType::Square, 20, 20, 1, 0, 0);
  none.XEnd = 80;
  none.YEnd = 80;
  none.BrushColor = 0x00FF00;
  none.PenColor = 0x0000FF;
  none.TopLine = 0;
  none.Selected = 0;
  // The same square as none, moved to x 120–180 with Transparent set. Its green is expected
  // blended about half over the black, while none shows the black.
  TFigureObj half = none;
  half.Transparent = 1;
  half.XBegin = 120;
  half.XEnd = 180;
  p.Figures = {under, none, half};
  QImage img = Surface(96);
  Render(img, p);
  EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::black));   // no fill: what was under
  EXPECT_EQ(img.pixelColor(20, 50), QColor(Qt::red));     // left side drawn
  EXPECT_EQ(img.pixelColor(50, 20), QColor(Qt::black));   // top side hidden
  const QColor blended = img.pixelColor(150, 50);         // 127/255 black + 128/255 green
  EXPECT_EQ(blended.red(), 0);
  EXPECT_NEAR(blended.green(), 128, 1);
}

TEST(QslRenderer, GroupFieldDrawsOneLinePerContactAndGrowsItsFrame) {
  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj field = NewFigure(TFigureType::GroupField, 10, 10, 1, 0, 0);
  field.XEnd = 290;
  field.YEnd = 12;  // the frame's height comes from the contacts
  field.Text = QStringLiteral("[BAND]");
  field.HAlign = 0;
  field.FontSize = 10;
  field.Selected = 0;
  p.Figures = {field};
  TQSORect card;
  card.SetContactCount(3);
  for (int j = 0; j < 3; ++j) card.SetContact(qsBand, j, QStringLiteral("WWWWWWWW"));
  QImage img = Surface(96);
  TRenderParams rp;
  rp.card = &card;
  Render(img, p, rp);
  // h is the field font's line height on this image. Three contacts stretch the frame from y 10 to
  // 10 + 3h, where its bottom line must be black with white 2 px below.
  const int h = QFontMetrics(FigureFont(field, 1), &img).height();
  const int bottom = 10 + 3 * h;
  EXPECT_EQ(img.pixelColor(150, bottom), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(150, bottom + 2), QColor(Qt::white));
  // Each contact's line band, inside the frame's left edge, must carry ink.
  for (int j = 0; j < 3; ++j) EXPECT_GT(DarkPixels(img, QRect(12, 11 + j * h, 100, h - 1)), 10) << j;
  // In a log design the field shows one line for its card and keeps its stored frame.
  p.Kind = TProjectKind::Log;
  // The stored frame is one line high plus 2 px; only the first band is inked and the band below
  // stays blank.
  p.Figures[0].YEnd = 10 + h + 2;
  QImage log = Surface(96);
  Render(log, p, rp);
  EXPECT_GT(DarkPixels(log, QRect(12, 11, 100, h - 1)), 10);
  EXPECT_EQ(DarkPixels(log, QRect(12, 13 + h, 100, h)), 0);
}

TEST(QslRenderer, TextOfASquareIsShortenedAndALabelsIsNot) {
  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj sq = NewFigure(TFigureType::Square, 10, 10, 1, 0, 0);
  sq.XEnd = 60;
  sq.YEnd = 40;
  sq.HAlign = 0;
  sq.Text = QStringLiteral("MMMMMMMMMMMMMMMMMMMM");
  sq.RightLine = 0;
  sq.Selected = 0;
  TFigureObj label = sq;
  // The label differs from the square only in type and its place at y 60–90, so ink right of x 60
  // comes from text that was not shortened.
  label.Type = static_cast<uint8_t>(TFigureType::Label);
  label.YBegin = 60;
  label.YEnd = 90;
  p.Figures = {sq, label};
  QImage img = Surface(96);
  Render(img, p);
  EXPECT_EQ(DarkPixels(img, QRect(61, 10, 200, 30)), 0);
  EXPECT_GT(DarkPixels(img, QRect(61, 60, 200, 30)), 20);
}

TEST(QslRenderer, TemplateModeDrawsPlaceholdersAsTypedUnlessTemplateIsOn) {
  TQslProject p = NewProject(TProjectKind::QslCard);
  TFigureObj label = NewFigure(TFigureType::Label, 10, 10, 1, 0, 0);
  label.Text = QStringLiteral("[CALL]");
  label.HAlign = 0;
  label.Selected = 0;
  p.Figures = {label};
  QImage typed = Surface(96), tmpl = Surface(96);
  Render(typed, p);
  TRenderParams rp;
  rp.subst.UseTemplate = true;
  rp.subst.TemplateCall = QStringLiteral("W");
  Render(tmpl, p, rp);
  // Drawn as typed, the six characters of [CALL] leave much more ink than the one-letter call W
  // that template mode puts in their place, which still leaves some.
  EXPECT_GT(DarkPixels(typed, QRect(10, 10, 200, 40)), DarkPixels(tmpl, QRect(10, 10, 200, 40)) + 20);
  EXPECT_GT(DarkPixels(tmpl, QRect(10, 10, 200, 40)), 5);
}

TEST(QslRenderer, SelectionMarksOnlyWhenAsked) {
  TQslProject p = NewProject(TProjectKind::QslCard);
  // The square keeps whatever Selected value NewFigure gives it; only rp.marks decides whether
  // marks appear.
  TFigureObj sq = NewFigure(TFigureType::Square, 50, 50, 1, 0, 0);
  sq.XEnd = 100;
  sq.YEnd = 100;
  p.Figures = {sq};
  QImage plain = Surface(96), marked = Surface(96);
  Render(plain, p);
  TRenderParams rp;
  rp.marks = true;
  Render(marked, p, rp);
  // (47,47) and (103,47) lie 3 px outside the square's top corners, where the marks are drawn.
  EXPECT_EQ(plain.pixelColor(47, 47), QColor(Qt::white));
  EXPECT_EQ(marked.pixelColor(47, 47), QColor(Qt::red));
  EXPECT_EQ(marked.pixelColor(103, 47), QColor(Qt::red));
}

}  // namespace

namespace {

// A design naming a font this system lacks is drawn in an installed one of the same kind.
TEST(QslRenderer, WindowsFontsOfADesignHaveInstalledStandIns) {
  const struct {
    const char* named;
    const char* standIn;
  } cases[] = {{"MS Sans Serif", "DejaVu Sans"}, {"Times New Roman", "DejaVu Serif"}, {"Courier New", "DejaVu Sans Mono"}};
  for (const auto& c : cases) {
    TFigureObj f;
    f.FontName = QString::fromLatin1(c.named);
    const QFont font = FigureFont(f, 1);
    EXPECT_EQ(font.families(), QStringList({c.named, c.standIn}));
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.standIn)) << c.named;
  }
  // A new figure's font (the format's default) is drawn in an installed one.
  EXPECT_EQ(QFontInfo(FigureFont(TFigureObj(), 1)).family(), "DejaVu Sans");
}

}  // namespace
