/*
 * Saves a table view's column layout to the settings file and restores it, keyed by visual
 * position rather than by model column. Saving walks positions 0 to count-1, maps each to its
 * logical column and writes six keys taken from the model's horizontal header data and from the
 * view. Restoring walks the same positions, finds the logical column whose field name matches the
 * stored one (case ignored), moves it there and applies the stored values. The helpers supply
 * fallbacks (display text for a missing field name, the grid font, left alignment), and both
 * operations do nothing when the grid has no model.
 */
#include "settings/ui/GridLayout.h"

#include "settings/ui/QtValues.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace {
// For example, n = 3 and "Width" give "Column3_Width".
QString ColumnKey(int n, const char* what) { return QStringLiteral("Column%1_%2").arg(n).arg(QLatin1String(what)); }

// An invalid variant means the model sets no field name, so the caption stands in for it.
QString FieldName(const QAbstractItemModel* model, int logical) {
  const QVariant name = model->headerData(logical, Qt::Horizontal, GridFieldNameRole);
  return name.isValid() ? name.toString() : model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
}

// A missing role, or a value that is not a font, gives the grid's own font.
QFont ColumnFont(const QTableView* grid, int logical) {
  const QVariant font = grid->model()->headerData(logical, Qt::Horizontal, GridColumnFontRole);
  return font.canConvert<QFont>() && font.isValid() ? font.value<QFont>() : grid->font();
}

// Right is tested before centre, so a value with both flags gives 1; an unset role reads as 0 and
// gives left.
int AlignmentCode(const QAbstractItemModel* model, int logical) {
  const QVariant v = model->headerData(logical, Qt::Horizontal, GridColumnAlignmentRole);
  const auto a = Qt::Alignment(v.toInt());
  if (a & Qt::AlignRight) return 1;
  if (a & Qt::AlignHCenter) return 2;
  return 0;
}

// Reverses AlignmentCode and always adds vertical centring; any code other than 1 or 2 gives left.
Qt::Alignment AlignmentFromCode(int code) {
  switch (code) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}
}  // namespace

// Because n is the visual position, a column the user dragged to the front is stored as Column0
// under its field name.
void SaveGridLayout(const QTableView* grid, TTvIniFile& file) {
  const QAbstractItemModel* model = grid->model();
  if (!model) return;
  const QHeaderView* header = grid->horizontalHeader();
  const QString section = grid->objectName();
  for (int n = 0; n < header->count(); ++n) {
    const int logical = header->logicalIndex(n);
    file.WriteString(section, ColumnKey(n, "FieldName"), FieldName(model, logical));
    file.WriteFont(section, ColumnKey(n, "Font"), FromQFont(ColumnFont(grid, logical)));
    file.WriteInteger(section, ColumnKey(n, "Width"), grid->columnWidth(logical));
    file.WriteBool(section, ColumnKey(n, "Visible"), !grid->isColumnHidden(logical));
    file.WriteString(section, ColumnKey(n, "DisplayLabel"),
                     model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
    file.WriteInteger(section, ColumnKey(n, "Alignment"), AlignmentCode(model, logical));
  }
}

void RestoreGridLayout(QTableView* grid, const TTvIniFile& file) {
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  QHeaderView* header = grid->horizontalHeader();
  const QString section = grid->objectName();
  // The count is read once; moving sections does not change it.
  const int count = header->count();
  for (int n = 0; n < count; ++n) {
    const QString name = file.ReadString(section, ColumnKey(n, "FieldName"), QString());
    // An empty name (the key is absent) leaves this position untouched.
    if (name.isEmpty()) continue;
    int logical = -1;
    // On duplicate field names the lowest logical index wins.
    for (int l = 0; l < count && logical < 0; ++l)
      if (FieldName(model, l).compare(name, Qt::CaseInsensitive) == 0) logical = l;
    if (logical < 0) continue;
    // Positions are filled in rising order, so this move only shifts columns that are not yet
    // placed. Example: stored B,A with A logical 0 and B logical 1: at n=0, B moves from visual 1
    // to 0; at n=1, A is already at 1.
    header->moveSection(header->visualIndex(logical), n);

    // The current font is the default for ReadFont, and the role is written only when the read
    // changed it, so an unset role stays unset.
    TTvFont font = FromQFont(ColumnFont(grid, logical));
    const TTvFont before = font;
    file.ReadFont(section, ColumnKey(n, "Font"), font);
    if (!(font == before)) model->setHeaderData(logical, Qt::Horizontal, ToQFont(font), GridColumnFontRole);
    // A missing width keeps the current width.
    grid->setColumnWidth(logical, file.ReadInteger(section, ColumnKey(n, "Width"), grid->columnWidth(logical)));
    grid->setColumnHidden(logical, !file.ReadBool(section, ColumnKey(n, "Visible"), true));
    const QString caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const QString label = file.ReadString(section, ColumnKey(n, "DisplayLabel"), caption);
    // The caption is written back only when it differs, which avoids a needless header change.
    if (label != caption) model->setHeaderData(logical, Qt::Horizontal, label, Qt::DisplayRole);
    const int alignment = file.ReadInteger(section, ColumnKey(n, "Alignment"), AlignmentCode(model, logical));
    // Comparing codes means a stored value that equals the current alignment leaves the role as it
    // is, even when it is unset.
    if (alignment != AlignmentCode(model, logical))
      model->setHeaderData(logical, Qt::Horizontal, QVariant::fromValue(int(AlignmentFromCode(alignment))),
                           GridColumnAlignmentRole);
  }
}
