#include "qsldesigner/CardPages.h"

#include <QPainter>

#include <algorithm>

int TCardPages::PlacesPerPage() const {
  if (!project) return 1;
  switch (project->Kind) {
    case TProjectKind::Labels:
      // A damaged design with no columns or rows still places one label per page.
      return std::max(1, std::clamp(project->Labels.ColCount, 0, 1000) * std::clamp(project->Labels.RowCount, 0, 1000));
    case TProjectKind::Log: return std::clamp(project->QSOCountOnPaper, 1, 1000);
    case TProjectKind::QslCard: break;
  }
  return 1;
}

int TCardPages::Skip() const {
  if (!project || project->Kind != TProjectKind::Labels) return 0;
  return std::clamp(skipLabels, 0, PlacesPerPage() - 1);
}

int TCardPages::PageCount() const {
  const int n = CardCount();
  if (n == 0) return 0;
  const int per = PlacesPerPage();
  return static_cast<int>((static_cast<qint64>(n) + Skip() + per - 1) / per);
}

int TCardPages::CardAt(int page, int place) const {
  const qint64 i = static_cast<qint64>(PlacesPerPage()) * page + place - Skip();
  return (i >= 0 && i < CardCount()) ? static_cast<int>(i) : -1;
}

QPoint TCardPages::LabelCell(int place) const {
  const int rows = project ? std::max(1, project->Labels.RowCount) : 1;
  return {place / rows, place % rows};
}

void TCardPages::DrawPage(QPainter& painter, int page, const TRenderParams& base) const {
  if (!project) return;
  TRenderParams rp = base;
  rp.card = nullptr;
  rp.subst.PreviewVisible = true;
  rp.subst.PageNum = page + 1;
  rp.subst.Pages = PageCount();
  const TQslProject& p = *project;
  switch (p.Kind) {
    case TProjectKind::QslCard: {
      const int c = CardAt(page, 0);
      if (c < 0) return;
      rp.card = &(*cards)[static_cast<size_t>(c)];
      RenderFigures(painter, p, rp);
      return;
    }
    case TProjectKind::Labels: {
      TFigureArray shifted;
      for (int place = 0; place < PlacesPerPage(); ++place) {
        const int c = CardAt(page, place);
        if (c < 0) continue;
        const QPoint cell = LabelCell(place);
        const QPoint d = LabelOffset(p.Labels, cell.x(), cell.y(), res);
        shifted = p.Figures;
        for (TFigureObj& f : shifted) {
          f.XBegin += d.x();
          f.XEnd += d.x();
          f.YBegin += d.y();
          f.YEnd += d.y();
        }
        rp.card = &(*cards)[static_cast<size_t>(c)];
        RenderFigures(painter, p, shifted, rp);
      }
      return;
    }
    case TProjectKind::Log: {
      TFigureArray fixed, fields;
      for (const TFigureObj& f : p.Figures) (f.Kind() == TFigureType::GroupField ? fields : fixed).push_back(f);
      const int first = CardAt(page, 0);
      rp.card = first >= 0 ? &(*cards)[static_cast<size_t>(first)] : nullptr;
      RenderFigures(painter, p, fixed, rp);
      TFigureArray row;
      for (int k = 0; k < PlacesPerPage(); ++k) {
        const int c = CardAt(page, k);
        if (c < 0) break;
        row = fields;
        // Adjacent rows share their border line.
        for (TFigureObj& f : row) {
          const int dy = k * (f.YEnd - f.YBegin - 2);
          f.YBegin += dy;
          f.YEnd += dy;
        }
        rp.card = &(*cards)[static_cast<size_t>(c)];
        RenderFigures(painter, p, row, rp);
      }
      return;
    }
  }
}

std::vector<TCardPlace> CardPlacesInPageOrder(const TCardPages& pages) {
  std::vector<TCardPlace> out;
  out.reserve(static_cast<size_t>(pages.CardCount()));
  const int count = pages.PageCount(), per = pages.PlacesPerPage();
  for (int page = 0; page < count; ++page)
    for (int place = 0; place < per; ++place) {
      const int c = pages.CardAt(page, place);
      if (c >= 0) out.push_back({page, place, c});
    }
  return out;
}
