#pragma once
// The editing rules of the designer on a figure list, apart from any window: hit test and
// handles, moving, resizing, arrow keys, ordering of corners, label auto-size, align to
// grid, stacking order, and the label sheet coupling.
#include "qsldesigner/QslGeometry.h"
#include "qsldesigner/QslProject.h"

#include <QFont>
#include <QPaintDevice>
#include <QPoint>
#include <QSize>

#include <optional>

// The last figure under `pt` (design pixels), or -1.
int HitTest(const TFigureArray& figures, QPoint pt);
// The resize handle of `f` at `pt`: 1 begin, 4 end, and for types 2-5 also 3
// (XBegin, YEnd) and 2 (XEnd, YBegin); 0 when none.
int HandleAt(const TFigureObj& f, QPoint pt);

// Corners with begin <= end on each axis (Square, Round Rect, Group Field).
void OrderCorners(TFigureObj& f);
bool HasRectCorners(const TFigureObj& f);

// Moves every selected figure by (dx, dy), keeping each at or right of and below 0 and
// inside `area` (design pixels; an empty size means no right and bottom limit).
void MoveSelected(TFigureArray& figures, int dx, int dy, QSize area);
// Drags handle `handle` of `f` to `pt`.
void DragHandle(TFigureObj& f, int handle, QPoint pt);

enum class TArrowKey { Left, Right, Up, Down };
enum class TArrowMod { None, Ctrl, Shift };
// One step of an arrow key on the selected figures: move, or move one edge (Ctrl: left and
// bottom edges, Shift: right and top edges).
void ArrowStep(TFigureArray& figures, TArrowKey key, TArrowMod mod, int step, QSize area);

// A Label's end corner after its text: the longest line (by characters, the first of equal
// length) wide and one text height per line high, in its unscaled font on `device`.
void AutoSizeLabel(TFigureObj& f, const QPaintDevice* device);

// Snaps the four coordinates of every figure to the grid steps.
void AlignAllToGrid(TFigureArray& figures, int stepX, int stepY);

// Stacking order of figure `index`: to the end (front) or the start (back) of the list.
// Returns the figure's new index.
int BringToFront(TFigureArray& figures, int index);
int SendToBack(TFigureArray& figures, int index);

int SelectedIndex(const TFigureArray& figures);  // the first selected figure, or -1
void ClearSelection(TFigureArray& figures);

// The label sheet window's rules, applied after a change: steps at least the label size,
// columns and rows that fit the page (`area` in design pixels), and figures moved with a
// changed label margin so they keep their place in the label. `previous` is the sheet
// before the change.
void ApplyLabelSheet(TQslProject& project, const TLabelSheet& previous, const TScreenRes& res);
// "Autosize": steps equal to the label size, as many labels as fit the page.
void AutosizeLabelSheet(TQslProject& project);
