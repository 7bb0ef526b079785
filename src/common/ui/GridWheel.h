#pragma once
// The mouse wheel over a grid: while the grid's data are there (`active`), each notch
// scrolls exactly one row, down when the wheel turns towards the user; otherwise the wheel
// event goes on to the grid unchanged. Wheel events always reach the widget under the
// pointer, so no redirection from the focused window is needed.
#include <functional>

class QAbstractItemView;

void InstallOneRowWheel(QAbstractItemView* grid, std::function<bool()> active);
