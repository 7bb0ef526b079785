#pragma once
// The page of the designer: draws the open design at the page scale and turns the mouse
// and the keys into edits of the document.
#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslDocument.h"
#include "qsldesigner/QslGeometry.h"

#include <QWidget>

enum class TDrawTool { Cursor, Line, Square, RoundRect, Label, GroupField };

class TPageView : public QWidget {
  Q_OBJECT

 public:
  TPageView(TQslDocument* document, QWidget* parent = nullptr);

  void SetScreenRes(TScreenRes res) { res_ = res; }
  const TScreenRes& ScreenRes() const { return res_; }
  void SetScale(int scale);
  int Scale() const { return scale_; }
  void SetTool(TDrawTool tool) { tool_ = tool; }
  TDrawTool Tool() const { return tool_; }
  void SetUseGrid(bool on) { useGrid_ = on; }
  void SetShowGrid(bool on) { showGrid_ = on; update(); }
  void SetNewFigureStyle(int lineWidth, int lineStyle, int transparent);
  void SetSubst(const TSubstSettings& s) { subst_ = s; update(); }
  // The grid step in design pixels.
  int GridStepX() const;
  int GridStepY() const;
  // The drawing area in design pixels.
  QSize DesignArea() const;
  // Resizes to the page at the current scale (after a project is opened or set up).
  void UpdatePageSize();
  // Handles Esc, Delete and the arrow keys; false for other keys.
  bool HandleKey(int key, Qt::KeyboardModifiers mods);

 signals:
  void DesignChanged();
  void SelectionChanged();
  void MouseAt(double xMm, double yMm);
  void EditTextRequested(int index);
  void FigureMenuRequested(int index, QPoint globalPos);
  void ToolReset();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPoint DesignPoint(QPointF widgetPos, bool snap) const;

  TQslDocument* doc_;
  TScreenRes res_;
  int scale_ = 1;
  TDrawTool tool_ = TDrawTool::Cursor;
  bool useGrid_ = true;
  bool showGrid_ = true;
  int lineWidth_ = 1, lineStyle_ = 0, transparent_ = -1;
  TSubstSettings subst_;
  enum class TDrag { None, Draw, Move, Resize } drag_ = TDrag::None;
  int dragIndex_ = -1;
  int handle_ = 0;
  QPoint last_;
};
