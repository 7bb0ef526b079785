/*
 * Turns the design model into QPainter calls. RenderFigures walks the figure list in order and
 * maps each figure's design coordinates through the scale and offset of TRenderParams. It then
 * fills and frames the figure, draws its picture and its text, and last its selection marks. The
 * helpers above it handle colour conversion, pen styles, shortening and alignment of text. Group
 * field text is repeated once per contact of the card in the params, with placeholders
 * substituted. DrawDesignerBackground paints the designer's page beneath, so RenderFigures skips
 * the background image when params.designer is set.
 */
#include "qsldesigner/QslRenderer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Coordinates of a damaged or odd design stay inside what the paint engines handle.
constexpr double kCoordLimit = 1e6;

// Clamping before rounding keeps lround inside int range; 2.5 becomes 3, -2.5 becomes -3, and 5e9
// becomes 1000000.
int RoundCoord(double v) { return static_cast<int>(std::lround(std::clamp(v, -kCoordLimit, kCoordLimit))); }

// Styles 1-4 map to Qt's dash patterns; 0 and any other value from a file draw solid.
Qt::PenStyle PenStyleOf(uint8_t style) {
  switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

// The longest start of `line` narrower than `width` (the line shortened one character at a
// time from its end; widths grow with length, so a binary search finds the same place).
QString Shorten(const QString& line, const QFontMetrics& fm, int width) {
  // A line must be strictly narrower than `width`, so one exactly as wide is shortened; a width of
  // zero or less gives an empty line.
  if (fm.horizontalAdvance(line) < width) return line;
  // If 6 characters of a 10-character line fit and 7 do not, the search ends with lo 6 and hi 7.
  qsizetype lo = 0, hi = line.size();  // prefix of lo fits, of hi does not
  while (hi - lo > 1) {
    const qsizetype mid = (lo + hi) / 2;
    if (fm.horizontalAdvance(line.left(mid)) < width)
      lo = mid;
    else
      hi = mid;
  }
  return line.left(lo);
}

// halign 1 centres, 2 right-aligns, any other value left-aligns; with left 10, right 110 and width
// 40, centring gives lround(30) + 10 = 40.
int AlignedX(int left, int right, int width, uint8_t halign) {
  if (halign == 1) return static_cast<int>(std::lround((right - left - width) * 0.5)) + left;
  if (halign == 2) return right - width;
  return left;
}

// Both CRLF and bare LF break lines; a lone CR stays in the text, and an empty text gives one
// empty line.
QStringList SplitLines(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t.split(u'\n');
}

void HalfTransparentFill(QPainter& p, const QRect& r, const QColor& brush, bool rounded) {
  // Pure white is copied as it is; any other colour is blended 127/255 of what lies under
  // with 128/255 of the fill.
  p.save();
  if (brush != QColor(Qt::white)) p.setOpacity(128.0 / 255.0);
  p.setPen(Qt::NoPen);
  p.setBrush(brush);
  // The rounded fill uses the same 15-pixel radii as the frame that RenderFigures draws over it.
  if (rounded)
    p.drawRoundedRect(r, 15, 15);
  else
    p.fillRect(r, brush);
  p.restore();
}

// A 6x6 white square with a red frame, centred on the point and the same size at every scale.
void DrawMark(QPainter& p, int x, int y) {
  p.save();
  p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
  p.setBrush(Qt::white);
  p.drawRect(x - 3, y - 3, 6, 6);
  p.restore();
}

}  // namespace

// Only the low three bytes are used and the top byte is ignored; 0x000080FF gives red 255, green
// 128, blue 0.
QColor TvColorToQColor(int32_t bgr) {
  const uint32_t u = static_cast<uint32_t>(bgr);
  return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

// The inverse of TvColorToQColor; alpha is dropped and the top byte is always zero.
int32_t QColorToTvColor(const QColor& c) {
  return static_cast<int32_t>(static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
                              (static_cast<uint32_t>(c.blue()) << 16));
}

namespace {
// The Linux family that stands in for a Windows font a design names when that font is not
// installed (designs made elsewhere name them): same look class, one of the fonts the suite
// installs.
QString StandInFamily(const QString& family) {
  static const std::pair<const char*, const char*> kStandIns[] = {
      {"ms sans serif", "DejaVu Sans"},     {"arial", "DejaVu Sans"},        {"tahoma", "DejaVu Sans"},
      {"verdana", "DejaVu Sans"},           {"segoe ui", "DejaVu Sans"},     {"times new roman", "DejaVu Serif"},
      {"ms serif", "DejaVu Serif"},         {"courier new", "DejaVu Sans Mono"}, {"courier", "DejaVu Sans Mono"},
  };
  // Matching ignores case and surrounding blanks; an unlisted family falls back to DejaVu Sans.
  const QString key = family.trimmed().toLower();
  for (const auto& [windows, standIn] : kStandIns)
    if (key == QLatin1String(windows)) return QString::fromLatin1(standIn);
  return QStringLiteral("DejaVu Sans");
}
}  // namespace

QFont FigureFont(const TFigureObj& f, double scale) {
  QFont font;
  // The named family first; where it is not installed, its stand-in.
  font.setFamilies({f.FontName, StandInFamily(f.FontName)});
  // The size is truncated, not rounded, then kept in 1-500 points: FontSize 12 at scale 1.5 gives
  // 18, at 0.3 it gives 3, and 0 gives 1.
  const double size = std::clamp(std::trunc(static_cast<double>(f.FontSize) * scale), 1.0, 500.0);
  font.setPointSize(static_cast<int>(size));
  font.setBold(f.FontStyle & fsBold);
  font.setItalic(f.FontStyle & fsItalic);
  font.setUnderline(f.FontStyle & fsUnderline);
  font.setStrikeOut(f.FontStyle & fsStrikeOut);
  return font;
}

void RenderFigures(QPainter& p, const TQslProject& project, const TFigureArray& figures, const TRenderParams& rp) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBackgroundMode(Qt::TransparentMode);
  // The background is drawn only outside the designer and only for kinds that use one, stretched
  // over the whole surface and shifted by the offset.
  if (!rp.designer && project.UsesBackground() && !project.BackgroundImage.IsEmpty()) {
    const QImage& bg = project.BackgroundImage.Image();
    if (!bg.isNull()) p.drawImage(QRect(RoundCoord(-rp.ox), RoundCoord(-rp.oy), rp.surface.width(), rp.surface.height()), bg);
  }
  const TQSORect* card = rp.card;
  for (const TFigureObj& f : figures) {
    const TFigureType type = f.Kind();
    // Groups and unknown types draw nothing, not even selection marks.
    if (type == TFigureType::None || type == TFigureType::Group || f.Type > 6) continue;
    // The stored width is clamped to 0-100 and scaled horizontally; width 0 gives Qt's one-pixel
    // cosmetic pen.
    const int w = RoundCoord(std::clamp(f.LineWidth, 0, 100) * rp.sx);
    QPen pen(TvColorToQColor(f.PenColor), w, PenStyleOf(f.LineStyle), Qt::RoundCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(TvColorToQColor(f.BrushColor));
    const QFont font = FigureFont(f, rp.fontScale);
    p.setFont(font);
    const QFontMetrics fm(font, p.device());

    // Scale first, then subtract the offset: XBegin 100 with sx 2 and ox 50 lands at 150.
    int x1 = RoundCoord(f.XBegin * rp.sx - rp.ox), x2 = RoundCoord(f.XEnd * rp.sx - rp.ox);
    int y1 = RoundCoord(f.YBegin * rp.sy - rp.oy), y2 = RoundCoord(f.YEnd * rp.sy - rp.oy);
    // Only a printed card that is not a Log grows its group fields; template mode keeps the stored
    // frame.
    const bool growingField = type == TFigureType::GroupField && card && project.Kind != TProjectKind::Log;
    if (growingField) {
      // The frame grows with the card's contacts: one text height per contact, in design
      // units (the measured height is on the surface, at the font scale).
      const double hX = fm.height();
      // A 20-pixel text height at fontScale 2 is 10 design units, so 3 contacts give a frame 30
      // units tall below YBegin.
      const double hDesign = rp.fontScale > 0 ? hX / rp.fontScale : hX;
      y2 = RoundCoord((f.YBegin + card->ContactCount() * hDesign) * rp.sy - rp.oy);
    }

    if (type == TFigureType::Line) {
      p.drawLine(x1, y1, x2, y2);
    } else {
      // Lines keep their direction; boxes are normalised so that (x1, y1) is the top-left corner.
      if (x1 > x2) std::swap(x1, x2);
      if (y1 > y2) std::swap(y1, y2);
      // The fill excludes the right and bottom edges, which the frame lines then cover.
      const QRect rect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
      const QColor brush = TvColorToQColor(f.BrushColor);
      if (type == TFigureType::Square || type == TFigureType::GroupField) {
        // -1 fills, 1 blends, and 0 or any other value leaves what lies below showing.
        if (f.Transparent == -1)
          p.fillRect(rect, brush);
        else if (f.Transparent == 1)
          HalfTransparentFill(p, rect, brush, false);
        // Each side is drawn only when its flag is set, so any subset of the border can show.
        if (f.LeftLine) p.drawLine(x1, y2, x1, y1);
        if (f.RightLine) p.drawLine(x2, y1, x2, y2);
        if (f.TopLine) p.drawLine(x1, y1, x2, y1);
        if (f.BottomLine) p.drawLine(x2, y2, x1, y2);
      } else if (type == TFigureType::RoundRect) {
        const QRect rr(QPoint(x1, y1), QPoint(x2, y2));
        // A filled rounded rect uses the figure's own pen and brush; an unfilled one always gets a
        // black solid frame of the same width.
        if (f.Transparent == -1) {
          p.drawRoundedRect(rr, 15, 15);
        } else {
          if (f.Transparent == 1) HalfTransparentFill(p, rr, brush, true);
          p.save();
          p.setPen(QPen(Qt::black, w, Qt::SolidLine));
          p.setBrush(Qt::NoBrush);
          p.drawRoundedRect(rr, 15, 15);
          p.restore();
        }
      }
      if (f.HasText() && !f.Picture.IsEmpty()) {
        const QImage& img = f.Picture.Image();
        // The picture is stretched over the inside of the frame, one pixel in from its top-left; a
        // box too small for that gets no picture.
        if (!img.isNull() && x2 - x1 - 1 > 0 && y2 - y1 - 1 > 0)
          p.drawImage(QRect(x1 + 1, y1 + 1, x2 - x1 - 1, y2 - y1 - 1), img);
      }
      if (f.HasText() && !f.Text.isEmpty()) {
        // Text stays inside the pen width on each side; rounded rects give up 5 more design units
        // per side for their corners.
        int left = x1 + w, right = x2 - w;
        const int top = y1 + w, bottom = y2 - w;
        if (type == TFigureType::RoundRect) {
          const int extra = RoundCoord(5 * rp.sx);
          left += extra;
          right -= extra;
        }
        p.setPen(TvColorToQColor(f.FontColor));
        const int h = fm.height();
        if (type == TFigureType::GroupField) {
          // One line per contact: the project's per-card count in template mode, one in a Log, and
          // the card's count when printing, clamped to 0-10.
          int lines = project.QSOCountOnQSL;
          if (project.Kind == TProjectKind::Log)
            lines = 1;
          else if (card)
            lines = card->ContactCount();
          lines = std::clamp(lines, 0, kMaxContactsPerCard);
          for (int j = 0; j < lines; ++j) {
            QString line = SubstitutePlaceholders(f.Text, card, j, rp.subst);
            // Line breaks become blanks so each contact stays on one line before the line is cut
            // to the width.
            line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
            line = Shorten(line, fm, right - left);
            // Contacts are one text height plus PointsBetweenQSO apart; height 16 with 2 gives
            // tops at top, top+18 and top+36.
            const int t = top + j * (h + project.PointsBetweenQSO);
            const int width = fm.horizontalAdvance(line);
            int y = t;
            if (f.VAlign == 1)
              y = static_cast<int>(std::lround((bottom - t - h) * 0.5)) + t;
            else if (f.VAlign == 2)
              y = bottom - h;
            // drawText takes the baseline, so the ascent is added to the line's top.
            p.drawText(AlignedX(left, right, width, f.HAlign), y + fm.ascent(), line);
          }
        } else {
          // Other text figures keep their line breaks and substitute with contact 0; only labels
          // may run past the frame.
          QStringList lines = SplitLines(f.Text);
          for (QString& line : lines) {
            line = SubstitutePlaceholders(line, card, 0, rp.subst);
            if (type != TFigureType::Label) line = Shorten(line, fm, right - left);
          }
          const int k = static_cast<int>(lines.size());
          for (int i = 0; i < k; ++i) {
            int y = top + i * h;
            if (f.VAlign == 1)
              y = static_cast<int>(std::lround((bottom - top - k * h) * 0.5)) + top + i * h;
            else if (f.VAlign == 2)
              y = bottom - (k - i) * h;
            const int width = fm.horizontalAdvance(lines[i]);
            p.drawText(AlignedX(left, right, width, f.HAlign), y + fm.ascent(), lines[i]);
          }
        }
        p.setPen(pen);
      }
    }
    // Marks go on the two defining points, plus the other two corners for boxes; later figures may
    // cover them.
    if (rp.marks && f.Selected) {
      DrawMark(p, x1, y1);
      DrawMark(p, x2, y2);
      if (type != TFigureType::Line) {
        DrawMark(p, x1, y2);
        DrawMark(p, x2, y1);
      }
    }
  }
  p.restore();
}

void DrawDesignerBackground(QPainter& p, const TQslProject& project, const TScreenRes& res, double scale,
                            bool showGrid, QSize gridStepPx) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  const QSize page = PageSizePixels(project, res, scale);
  p.fillRect(QRect(QPoint(0, 0), page), Qt::white);
  const QPen dotted(Qt::black, 1, Qt::DotLine);
  // A label sheet shows its printable area in grey, a dotted line across the whole page at each
  // label column's and row's start, and a white rounded printable frame.
  if (project.Kind == TProjectKind::Labels) {
    const TPageSetup& g = project.Page;
    const TLabelSheet& s = project.Labels;
    const QRect inside(QPoint(MmToScreenX(g.LeftMargin, res, scale), MmToScreenY(g.TopMargin, res, scale)),
                       QPoint(MmToScreenX(g.PageWidth - g.RightMargin, res, scale),
                              MmToScreenY(g.PageHeight - g.BottomMargin, res, scale)));
    p.fillRect(inside, QColor(0xC0, 0xC0, 0xC0));
    p.setPen(dotted);
    for (int c = 0; c < s.ColCount; ++c) {
      const int x = MmToScreenX(s.LabelLeftMargin + c * s.HorizStep, res, scale);
      p.drawLine(x, 0, x, page.height());
    }
    for (int r = 0; r < s.RowCount; ++r) {
      const int y = MmToScreenY(s.LabelTopMargin + r * s.VertStep, res, scale);
      p.drawLine(0, y, page.width(), y);
    }
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::white);
    p.drawRoundedRect(PrintableFrame(project, res, scale), 15, 15);
  } else {
    // Other kinds show the background image stretched over the page, then a dotted printable
    // frame.
    if (!project.BackgroundImage.IsEmpty() && !project.BackgroundImage.Image().isNull())
      p.drawImage(QRect(QPoint(0, 0), page), project.BackgroundImage.Image());
    p.setPen(dotted);
    p.setBrush(Qt::NoBrush);
    p.drawRect(PrintableFrame(project, res, scale));
  }
  if (showGrid && gridStepPx.width() > 0 && gridStepPx.height() > 0) {
    p.setPen(QPen(Qt::black, 1));
    // Few enough points to draw one by one: at most a few hundred thousand on a page.
    QVector<QPoint> points;
    // Points start at the top-left corner; a 10x8 step on a 100x80 page gives 10 by 10 points, and
    // the check above keeps these loops finite.
    for (int x = 0; x < page.width(); x += gridStepPx.width())
      for (int y = 0; y < page.height(); y += gridStepPx.height()) points.append(QPoint(x, y));
    p.drawPoints(points.constData(), static_cast<int>(points.size()));
  }
  p.restore();
}
