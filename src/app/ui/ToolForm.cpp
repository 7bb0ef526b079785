/*
 * Base behaviour for tool windows. Showing and closing a window restore and save its state in the
 * view file through FormState. Activation reports the window's focus number, and moving a sticky
 * window snaps it to the edges of the screen's work area. Free helpers compute snapped and
 * kept-inside positions from frame rectangles; FitInside uses them to shrink a window and move it
 * into an area. A static registry maps each base name to a factory that creates the window.
 */
#include "app/ui/ToolForm.h"

#include "settings/ui/FormState.h"

#include <algorithm>
#include <QCloseEvent>
#include <QEvent>
#include <QHash>
#include <QMoveEvent>
#include <QScreen>

#include <cstdlib>

TToolForm::TToolForm(const QString& base, TTvIniFile* view, QWidget* owner)
    : QWidget(owner, Qt::Window), view_(view), base_(base) {
  setObjectName(base + QStringLiteral("Form"));
}

void TToolForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, so state is restored only on a show the
  // program itself requests.
  if (view_ && !event->spontaneous()) FormState(this, *view_, TFormStateMode::Show);
}

void TToolForm::closeEvent(QCloseEvent* event) {
  if (view_) FormState(this, *view_, TFormStateMode::Close);
  QWidget::closeEvent(event);
}

void TToolForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit Activated(focusNumber_);
}

void TToolForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // snapping_ stops the move below from snapping again inside its own moveEvent.
  if (!sticky_ || snapping_ || !isVisible() || !screen()) return;
  const QRect frame = frameGeometry();
  const QPoint snapped = SnapToEdges(frame, screen()->availableGeometry(), 12);
  if (snapped == frame.topLeft()) return;
  snapping_ = true;
  // Only the offset between the snapped and the current frame corner is applied, so the window
  // shifts by exactly that much.
  move(pos() + (snapped - frame.topLeft()));
  snapping_ = false;
}

QPoint SnapToEdges(const QRect& frame, const QRect& area, int margin) {
  QPoint at = frame.topLeft();
  // The left edge is tested before the right, so a frame near both snaps left. Example: with the
  // area's x from 0 to 1919, a frame at left 5 and margin 12 moves to x 0.
  if (std::abs(frame.left() - area.left()) <= margin) at.setX(area.left());
  else if (std::abs(frame.right() - area.right()) <= margin) at.setX(area.right() - frame.width() + 1);
  if (std::abs(frame.top() - area.top()) <= margin) at.setY(area.top());
  else if (std::abs(frame.bottom() - area.bottom()) <= margin) at.setY(area.bottom() - frame.height() + 1);
  return at;
}

QPoint KeepInside(const QRect& frame, const QRect& area) {
  QPoint at = frame.topLeft();
  if (frame.right() > area.right()) at.setX(area.right() - frame.width() + 1);
  if (frame.bottom() > area.bottom()) at.setY(area.bottom() - frame.height() + 1);
  // The max is taken last, so a frame wider than the area ends at area.left() instead of past the
  // left side.
  at.setX(std::max(at.x(), area.left()));
  at.setY(std::max(at.y(), area.top()));
  return at;
}

void FitInside(QWidget* window, const QRect& area) {
  if (!window || area.isEmpty()) return;
  // The frame (title bar and borders) is not known before the first show; what it adds is
  // kept free around the window all the same.
  const QRect frame = window->frameGeometry();
  const QSize extra = frame.size() - window->size();
  // The largest client size that still fits once the frame is added, capped by the maximum size.
  // The expandedTo(minimumSize) below can still make the window larger than this.
  const QSize most = (area.size() - extra).boundedTo(window->maximumSize());
  if (window->width() > most.width() || window->height() > most.height())
    window->resize(window->size().boundedTo(most).expandedTo(window->minimumSize()));
  const QRect now = window->frameGeometry();
  if (area.contains(now)) return;  // where it is, to the pixel
  window->move(window->pos() + (KeepInside(now, area) - now.topLeft()));
}

namespace {
QHash<QString, TToolFormFactory>& Registry() {
  // A function-local static, built on first use, so registrations made from other static
  // initializers still find it constructed.
  static QHash<QString, TToolFormFactory> registry;
  return registry;
}
}  // namespace

void RegisterToolForm(const QString& base, TToolFormFactory factory) { Registry().insert(base, std::move(factory)); }

bool IsToolFormRegistered(const QString& base) { return Registry().contains(base); }

TToolForm* CreateToolForm(const QString& base, TTvIniFile* view, QWidget* owner) {
  auto it = Registry().constFind(base);
  if (it == Registry().constEnd()) return nullptr;
  // The factory runs on every call; the registry keeps no record of the windows it created.
  return (*it)(view, owner);
}
