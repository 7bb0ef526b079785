#include "qsldesigner/FigureEdit.h"

#include "qsldesigner/QslRenderer.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool Near(QPoint a, int x, int y) { return std::abs(a.x() - x) <= 3 && std::abs(a.y() - y) <= 3; }

bool HitsLine(const TFigureObj& f, QPoint pt) {
  const int dx = f.XEnd - f.XBegin, dy = f.YEnd - f.YBegin;
  if (std::abs(dx) >= std::abs(dy)) {
    // Along x: within the extent, and less than 5 pixels off the line vertically.
    if (pt.x() < std::min(f.XBegin, f.XEnd) || pt.x() > std::max(f.XBegin, f.XEnd)) return false;
    const double y = dx == 0 ? f.YBegin : f.YBegin + static_cast<double>(dy) * (pt.x() - f.XBegin) / dx;
    return std::abs(pt.y() - y) < 5;
  }
  if (pt.y() < std::min(f.YBegin, f.YEnd) || pt.y() > std::max(f.YBegin, f.YEnd)) return false;
  const double x = f.XBegin + static_cast<double>(dx) * (pt.y() - f.YBegin) / dy;
  return std::abs(pt.x() - x) < 5;
}

void Keep(TFigureObj& f, QSize area) {
  // Shift back inside: not left of or above 0, not past the drawing area.
  const int minX = std::min(f.XBegin, f.XEnd), minY = std::min(f.YBegin, f.YEnd);
  int sx = minX < 0 ? -minX : 0, sy = minY < 0 ? -minY : 0;
  if (area.isValid() && !area.isEmpty()) {
    const int maxX = std::max(f.XBegin, f.XEnd) + sx, maxY = std::max(f.YBegin, f.YEnd) + sy;
    if (maxX > area.width()) sx -= std::min(maxX - area.width(), minX + sx);
    if (maxY > area.height()) sy -= std::min(maxY - area.height(), minY + sy);
  }
  f.XBegin += sx;
  f.XEnd += sx;
  f.YBegin += sy;
  f.YEnd += sy;
}

}  // namespace

int HitTest(const TFigureArray& figures, QPoint pt) {
  for (int i = static_cast<int>(figures.size()) - 1; i >= 0; --i) {
    const TFigureObj& f = figures[static_cast<size_t>(i)];
    if (f.Kind() == TFigureType::Line) {
      if (HitsLine(f, pt)) return i;
      continue;
    }
    const QRect r = QRect(QPoint(std::min(f.XBegin, f.XEnd), std::min(f.YBegin, f.YEnd)),
                          QPoint(std::max(f.XBegin, f.XEnd), std::max(f.YBegin, f.YEnd)))
                        .adjusted(-5, -5, 5, 5);
    if (r.contains(pt)) return i;
  }
  return -1;
}

int HandleAt(const TFigureObj& f, QPoint pt) {
  if (Near(pt, f.XBegin, f.YBegin)) return 1;
  if (Near(pt, f.XEnd, f.YEnd)) return 4;
  if (f.HasText()) {
    if (Near(pt, f.XBegin, f.YEnd)) return 3;
    if (Near(pt, f.XEnd, f.YBegin)) return 2;
  }
  return 0;
}

bool HasRectCorners(const TFigureObj& f) {
  return f.Kind() == TFigureType::Square || f.Kind() == TFigureType::RoundRect || f.Kind() == TFigureType::GroupField;
}

void OrderCorners(TFigureObj& f) {
  if (f.XBegin > f.XEnd) std::swap(f.XBegin, f.XEnd);
  if (f.YBegin > f.YEnd) std::swap(f.YBegin, f.YEnd);
}

void MoveSelected(TFigureArray& figures, int dx, int dy, QSize area) {
  for (TFigureObj& f : figures) {
    if (!f.Selected) continue;
    f.XBegin += dx;
    f.XEnd += dx;
    f.YBegin += dy;
    f.YEnd += dy;
    Keep(f, area);
  }
}

void DragHandle(TFigureObj& f, int handle, QPoint pt) {
  switch (handle) {
    case 1: f.XBegin = pt.x(); f.YBegin = pt.y(); break;
    case 2: f.XEnd = pt.x(); f.YBegin = pt.y(); break;
    case 3: f.XBegin = pt.x(); f.YEnd = pt.y(); break;
    case 4: f.XEnd = pt.x(); f.YEnd = pt.y(); break;
    default: break;
  }
}

void ArrowStep(TFigureArray& figures, TArrowKey key, TArrowMod mod, int step, QSize area) {
  if (mod == TArrowMod::None) {
    const int dx = key == TArrowKey::Right ? step : key == TArrowKey::Left ? -step : 0;
    const int dy = key == TArrowKey::Down ? step : key == TArrowKey::Up ? -step : 0;
    MoveSelected(figures, dx, dy, area);
    return;
  }
  const int sign = (key == TArrowKey::Right || key == TArrowKey::Down) ? step : -step;
  const bool horizontal = key == TArrowKey::Left || key == TArrowKey::Right;
  for (TFigureObj& f : figures) {
    if (!f.Selected) continue;
    if (horizontal)
      (mod == TArrowMod::Ctrl ? f.XBegin : f.XEnd) += sign;
    else
      (mod == TArrowMod::Ctrl ? f.YEnd : f.YBegin) += sign;
  }
}

void AutoSizeLabel(TFigureObj& f, const QPaintDevice* device) {
  const QFont font = FigureFont(f, 1);
  const QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
  QString text = f.Text;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QStringList lines = text.split(u'\n');
  qsizetype longest = 0;
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines[i].size() > lines[longest].size()) longest = i;
  f.XEnd = f.XBegin + fm.horizontalAdvance(lines[longest]);
  f.YEnd = f.YBegin + fm.height() * static_cast<int>(lines.size());
}

void AlignAllToGrid(TFigureArray& figures, int stepX, int stepY) {
  for (TFigureObj& f : figures) {
    f.XBegin = Snap(f.XBegin, stepX, true);
    f.XEnd = Snap(f.XEnd, stepX, true);
    f.YBegin = Snap(f.YBegin, stepY, true);
    f.YEnd = Snap(f.YEnd, stepY, true);
  }
}

int BringToFront(TFigureArray& figures, int index) {
  if (index < 0 || index >= static_cast<int>(figures.size())) return index;
  std::rotate(figures.begin() + index, figures.begin() + index + 1, figures.end());
  return static_cast<int>(figures.size()) - 1;
}

int SendToBack(TFigureArray& figures, int index) {
  if (index < 0 || index >= static_cast<int>(figures.size())) return index;
  std::rotate(figures.begin(), figures.begin() + index, figures.begin() + index + 1);
  return 0;
}

int SelectedIndex(const TFigureArray& figures) {
  for (size_t i = 0; i < figures.size(); ++i)
    if (figures[i].Selected) return static_cast<int>(i);
  return -1;
}

void ClearSelection(TFigureArray& figures) {
  for (TFigureObj& f : figures) f.Selected = 0;
}

void ApplyLabelSheet(TQslProject& p, const TLabelSheet& previous, const TScreenRes& res) {
  TLabelSheet& s = p.Labels;
  s.LabelWidth = std::clamp(s.LabelWidth, 10.0, 1000.0);
  s.LabelHeight = std::clamp(s.LabelHeight, 10.0, 500.0);
  s.HorizStep = std::clamp(std::max(s.HorizStep, s.LabelWidth), 10.0, 1000.0);
  s.VertStep = std::clamp(std::max(s.VertStep, s.LabelHeight), 10.0, 1000.0);
  s.ColCount = std::clamp(s.ColCount, 1, 5);
  s.RowCount = std::clamp(s.RowCount, 1, 100);
  // Whole labels that fit the page; the steps are at least 10 mm, so nothing divides by 0.
  if (MmToDesignX(s.LabelLeftMargin + s.HorizStep * s.ColCount - 1, res) > MmToDesignX(p.Page.PageWidth, res))
    s.ColCount = std::max(1, static_cast<int>((p.Page.PageWidth - s.LabelLeftMargin) / s.HorizStep));
  if (MmToDesignY(s.LabelTopMargin + s.VertStep * s.RowCount - 1, res) > MmToDesignY(p.Page.PageHeight, res))
    s.RowCount = std::max(1, static_cast<int>((p.Page.PageHeight - s.LabelTopMargin) / s.VertStep));
  const int dx = MmToDesignX(s.LabelLeftMargin, res) - MmToDesignX(previous.LabelLeftMargin, res);
  const int dy = MmToDesignY(s.LabelTopMargin, res) - MmToDesignY(previous.LabelTopMargin, res);
  if (dx || dy)
    for (TFigureObj& f : p.Figures) {
      f.XBegin += dx;
      f.XEnd += dx;
      f.YBegin += dy;
      f.YEnd += dy;
    }
}

void AutosizeLabelSheet(TQslProject& p) {
  TLabelSheet& s = p.Labels;
  s.HorizStep = s.LabelWidth;
  s.VertStep = s.LabelHeight;
  s.ColCount = std::clamp(static_cast<int>((p.Page.PageWidth - s.LabelLeftMargin) / s.LabelWidth), 1, 5);
  s.RowCount = std::clamp(static_cast<int>((p.Page.PageHeight - s.LabelTopMargin) / s.LabelHeight), 1, 100);
}
