/*
 * Shows the open design as a widget of fixed size, the page at scale 1 to 3, and turns mouse and
 * key input into changes to the document's figures. Widget positions are divided by the scale into
 * design pixels and can snap to the grid. A press adds a figure with the current tool, or selects
 * one, or starts a move or a resize. A move updates the dragged figure, and the release ends the
 * drag. Changes are reported through DesignChanged and SelectionChanged, and moves of existing
 * figures first call BeginEdit on the document.
 */
#include "qsldesigner/ui/PageView.h"

#include "qsldesigner/QslRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TPageView::TPageView(TQslDocument* document, QWidget* parent) : QWidget(parent), doc_(document) {
  // Tracking lets mouseMoveEvent report MouseAt while no button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole rectangle first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPageView::SetScale(int scale) {
  // The scale is kept to 1 to 3: 0 becomes 1 and 5 becomes 3. The widget is resized to match.
  scale_ = std::clamp(scale, 1, 3);
  UpdatePageSize();
}

void TPageView::SetNewFigureStyle(int lineWidth, int lineStyle, int transparent) {
  lineWidth_ = lineWidth;
  lineStyle_ = lineStyle;
  transparent_ = transparent;
}

int TPageView::GridStepX() const {
  // Scale 1 gives the step in design pixels. Callers multiply by scale_ for screen pixels.
  return GridStepPixelsX(doc_->Project().GridStep, doc_->Project().GridUnit, res_, 1);
}
int TPageView::GridStepY() const {
  return GridStepPixelsY(doc_->Project().GridStep, doc_->Project().GridUnit, res_, 1);
}

QSize TPageView::DesignArea() const { return PageSizePixels(doc_->Project(), res_, 1); }

void TPageView::UpdatePageSize() {
  // Without an open document the widget shrinks to nothing.
  setFixedSize(doc_->IsOpen() ? PageSizePixels(doc_->Project(), res_, scale_) : QSize(0, 0));
  update();
}

QPoint TPageView::DesignPoint(QPointF pos, bool snap) const {
  // The position is divided by the scale and rounded: at scale 2, a widget x of 101 gives
  // lround(50.5) = 51.
  const int x = static_cast<int>(std::lround(pos.x() / scale_)), y = static_cast<int>(std::lround(pos.y() / scale_));
  if (!snap) return {x, y};
  return {Snap(x, GridStepX(), useGrid_), Snap(y, GridStepY(), useGrid_)};
}

void TPageView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!doc_->IsOpen()) return;
  // The grid is drawn in screen pixels, so the design step is scaled up.
  const QSize step(GridStepX() * scale_, GridStepY() * scale_);
  DrawDesignerBackground(p, doc_->Project(), res_, scale_, showGrid_, step);
  TRenderParams rp;
  // Figures are drawn at the page scale, with their marks and in designer mode.
  rp.fontScale = rp.sx = rp.sy = scale_;
  rp.marks = true;
  rp.designer = true;
  rp.surface = size();
  rp.subst = subst_;
  RenderFigures(p, doc_->Project(), doc_->Figures(), rp);
}

void TPageView::mousePressEvent(QMouseEvent* e) {
  if (!doc_->IsOpen()) return;
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  QPoint pt = DesignPoint(e->position(), true);
  last_ = pt;
  // kTypes is indexed by TDrawTool, so its order must match that enum. Its first slot belongs to
  // Cursor, which never reaches this branch.
  if (tool_ != TDrawTool::Cursor) {
    static const TFigureType kTypes[] = {TFigureType::None, TFigureType::Line, TFigureType::Square,
                                         TFigureType::RoundRect, TFigureType::Label, TFigureType::GroupField};
    // A point that snaps to 0 becomes one grid step, so the figure stays on the page.
    if (pt.x() == 0) pt.setX(GridStepX());
    if (pt.y() == 0) pt.setY(GridStepY());
    // The new figure's index becomes the drag target, so moving the mouse sets its far corner.
    dragIndex_ = doc_->AddFigure(kTypes[static_cast<int>(tool_)], pt, lineWidth_, lineStyle_, transparent_);
    drag_ = TDrag::Draw;
    emit DesignChanged();
    emit SelectionChanged();
    update();
    return;
  }
  TFigureArray& figs = doc_->Figures();
  // Hit testing uses the unsnapped point, so the grid does not change which figure is under the
  // mouse.
  const QPoint raw = DesignPoint(e->position(), false);
  const int hit = HitTest(figs, raw);
  // A click on empty space clears the selection and starts no drag.
  if (hit < 0) {
    ClearSelection(figs);
    drag_ = TDrag::None;
    emit SelectionChanged();
    update();
    return;
  }
  // Alt asks for the text editor and leaves the selection as it is.
  if (e->modifiers() & Qt::AltModifier) {
    emit EditTextRequested(hit);
    return;
  }
  const bool wasSelected = figs[static_cast<size_t>(hit)].Selected;
  // Without Ctrl, a click on a figure not yet selected selects only that figure. A click on a
  // figure already selected keeps the group, so the whole group can be moved.
  if (!(e->modifiers() & Qt::ControlModifier) && !wasSelected) ClearSelection(figs);
  figs[static_cast<size_t>(hit)].Selected = 1;
  emit SelectionChanged();
  // Only a press on a figure that was already selected starts a drag. The first click just
  // selects.
  if (wasSelected) {
    const int handle = HandleAt(figs[static_cast<size_t>(hit)], raw);
    doc_->BeginEdit();  // the edit works on the pushed copy
    dragIndex_ = hit;
    // A handle resizes the figure. Labels are moved even from a handle, since their size is set by
    // AutoSizeLabel.
    if (handle && figs[static_cast<size_t>(hit)].Kind() != TFigureType::Label) {
      drag_ = TDrag::Resize;
      handle_ = handle;
    } else {
      drag_ = TDrag::Move;
    }
    emit DesignChanged();
  } else {
    drag_ = TDrag::None;
  }
  update();
}

void TPageView::mouseMoveEvent(QMouseEvent* e) {
  // The cursor position in millimetres is reported on every move, before any drag check.
  emit MouseAt(ScreenToMmX(e->position().x(), res_, scale_), ScreenToMmY(e->position().y(), res_, scale_));
  if (drag_ == TDrag::None || !(e->buttons() & Qt::LeftButton)) return;
  const QPoint pt = DesignPoint(e->position(), true);
  TFigureArray& figs = doc_->Figures();
  // A stale index, for example after a delete, ends the handling without touching the figures.
  if (dragIndex_ < 0 || dragIndex_ >= static_cast<int>(figs.size())) return;
  TFigureObj& f = figs[static_cast<size_t>(dragIndex_)];
  switch (drag_) {
    case TDrag::Draw:
      // While drawing, a label keeps its position and only other figures get a far corner.
      if (f.Kind() != TFigureType::Label) {
        f.XEnd = pt.x();
        f.YEnd = pt.y();
      }
      break;
    case TDrag::Move:
      // The step is the difference from the last snapped point. MoveSelected keeps the figures
      // within the design area, and labels are sized again after each step.
      MoveSelected(figs, pt.x() - last_.x(), pt.y() - last_.y(), DesignArea());
      for (TFigureObj& o : figs)
        if (o.Selected && o.Kind() == TFigureType::Label) AutoSizeLabel(o, this);
      break;
    case TDrag::Resize: DragHandle(f, handle_, pt); break;
    case TDrag::None: break;
  }
  // last_ is updated, so the next move is measured from here.
  last_ = pt;
  emit DesignChanged();
  update();
}

void TPageView::mouseReleaseEvent(QMouseEvent* e) {
  TFigureArray& figs = doc_->Figures();
  if (e->button() == Qt::RightButton) {
    // A right click offers the menu for the selected figure, wherever the release happens.
    const int sel = SelectedIndex(figs);
    if (sel >= 0) emit FigureMenuRequested(sel, e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // The drag ends here even if the index check below returns early.
  const TDrag drag = std::exchange(drag_, TDrag::None);
  if (dragIndex_ < 0 || dragIndex_ >= static_cast<int>(figs.size())) return;
  TFigureObj& f = figs[static_cast<size_t>(dragIndex_)];
  // Dragging up or left leaves the end before the start. Ordering puts the corners in order once
  // the drag is done.
  if ((drag == TDrag::Draw || drag == TDrag::Resize) && HasRectCorners(f)) OrderCorners(f);
  if (drag == TDrag::Draw) {
    tool_ = TDrawTool::Cursor;
    emit ToolReset();
    // The tool goes back to the cursor after each figure. A figure with text opens its editor at
    // once.
    if (f.HasText()) emit EditTextRequested(dragIndex_);
  }
  emit DesignChanged();
  emit SelectionChanged();
  update();
}

bool TPageView::HandleKey(int key, Qt::KeyboardModifiers mods) {
  if (!doc_->IsOpen()) return false;
  TFigureArray& figs = doc_->Figures();
  if (key == Qt::Key_Escape) {
    ClearSelection(figs);
    tool_ = TDrawTool::Cursor;
    emit ToolReset();
    emit SelectionChanged();
    update();
    return true;
  }
  // Delete and the arrow keys act only on a selection.
  const bool any = SelectedIndex(figs) >= 0;
  if (key == Qt::Key_Delete && any) {
    doc_->DeleteSelected();
    emit DesignChanged();
    emit SelectionChanged();
    update();
    return true;
  }
  TArrowKey arrow;
  switch (key) {
    case Qt::Key_Left: arrow = TArrowKey::Left; break;
    case Qt::Key_Right: arrow = TArrowKey::Right; break;
    case Qt::Key_Up: arrow = TArrowKey::Up; break;
    case Qt::Key_Down: arrow = TArrowKey::Down; break;
    default: return false;
  }
  if (!any) return false;
  // Ctrl takes precedence over Shift when both are held.
  const TArrowMod mod = (mods & Qt::ControlModifier) ? TArrowMod::Ctrl
                        : (mods & Qt::ShiftModifier) ? TArrowMod::Shift
                                                     : TArrowMod::None;
  const bool horizontal = arrow == TArrowKey::Left || arrow == TArrowKey::Right;
  // With the grid on, a step is one grid step along the arrow's axis; otherwise it is one design
  // pixel.
  const int step = useGrid_ ? (horizontal ? GridStepX() : GridStepY()) : 1;
  doc_->BeginEdit();
  ArrowStep(doc_->Figures(), arrow, mod, step, DesignArea());
  emit DesignChanged();
  emit SelectionChanged();
  update();
  return true;
}

// Ignoring the event lets it propagate to the parent widget.
void TPageView::keyPressEvent(QKeyEvent* e) {
  // Keys the page does not use (Ctrl+Z, Ctrl+Y) go on to the window.
  if (!HandleKey(e->key(), e->modifiers())) e->ignore();
}
