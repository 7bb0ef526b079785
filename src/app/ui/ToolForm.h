#pragma once
// Tool windows: the base class every window opened through the main window's window toggle
// derives from, and the registry that creates a window from its base name ("Grid" makes a
// TGridForm named "GridForm").
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class TTvIniFile;

class TToolForm : public QWidget {
  Q_OBJECT

 public:
  // `base` names the window "<base>Form"; `view` is the view settings file its state is
  // kept in.
  TToolForm(const QString& base, TTvIniFile* view, QWidget* owner);

  QString BaseName() const { return base_; }
  // The focus number given by the window toggle.
  int FocusNumber() const { return focusNumber_; }
  void SetFocusNumber(int n) { focusNumber_ = n; }
  // Sticky windows snap to the edges of the screen's work area when moved near them.
  void SetSticky(bool on) { sticky_ = on; }
  bool Sticky() const { return sticky_; }

 signals:
  // The window became the active window.
  void Activated(int focusNumber);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

  TTvIniFile* view_;

 private:
  QString base_;
  int focusNumber_ = 0;
  bool sticky_ = false;
  bool snapping_ = false;
};

// Where a window frame lands when it snaps to the edges of `area`: each side of `frame`
// within `margin` pixels of the matching edge of `area` is moved onto it.
QPoint SnapToEdges(const QRect& frame, const QRect& area, int margin);
// Where a frame lands when it is moved, as little as possible, to lie inside `area`; a frame
// larger than the area keeps its top left corner in it.
QPoint KeepInside(const QRect& frame, const QRect& area);

// Makes `window` no larger than `area` and moves it, as little as possible, to lie inside it
// (a restored or new tool window on a smaller screen).
void FitInside(QWidget* window, const QRect& area);

using TToolFormFactory = std::function<TToolForm*(TTvIniFile* view, QWidget* owner)>;

// Registers the class of a tool window under its base name (a second registration replaces
// the first).
void RegisterToolForm(const QString& base, TToolFormFactory factory);
bool IsToolFormRegistered(const QString& base);
// A new window of the registered class, or nullptr when none is registered.
TToolForm* CreateToolForm(const QString& base, TTvIniFile* view, QWidget* owner);
