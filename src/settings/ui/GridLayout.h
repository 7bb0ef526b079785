#pragma once
// Column layouts of data grids in the view settings file.
//
// A grid's section is its object name; per visual column n (from 0) it holds
// Column<n>_FieldName, _Font, _Width, _Visible, _DisplayLabel and _Alignment (0 left,
// 1 right, 2 centre). The column data live in the model's horizontal header:
//  - the field name under GridFieldNameRole (the display text when the model has none),
//  - the column caption under Qt::DisplayRole,
//  - the cell font (QFont) under GridColumnFontRole (the grid's font when unset),
//  - the cell alignment (Qt::Alignment) under GridColumnAlignmentRole (left when unset).
// Models that show cells should honour the font and alignment roles.
#include "settings/TvIniFile.h"

#include <Qt>

class QTableView;

inline constexpr int GridFieldNameRole = Qt::UserRole + 0x4601;
inline constexpr int GridColumnFontRole = Qt::UserRole + 0x4602;
inline constexpr int GridColumnAlignmentRole = Qt::UserRole + 0x4603;

void SaveGridLayout(const QTableView* grid, TTvIniFile& file);
// For n from 0 to the column count - 1: a column whose stored field name the grid has is
// moved to position n and gets the stored font, width, visibility (default visible),
// caption and alignment; a name the grid lacks leaves position n as it is.
void RestoreGridLayout(QTableView* grid, const TTvIniFile& file);
