// Grid column layouts in the view settings file.
#include "settings/ui/GridLayout.h"
#include "settings/ui/ColumnSetupForm.h"

#include <QHeaderView>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTableView>

#include <memory>

#include <gtest/gtest.h>

namespace {

struct TGrid {
  explicit TGrid(const QStringList& fields) : model(0, int(fields.size())) {
    for (int i = 0; i < fields.size(); ++i) {
      model.setHeaderData(i, Qt::Horizontal, fields[i], GridFieldNameRole);
      model.setHeaderData(i, Qt::Horizontal, fields[i], Qt::DisplayRole);
    }
    view.setObjectName("LogGrid");
    view.setModel(&model);
  }
  QStringList VisualOrder() const {
    QStringList order;
    for (int n = 0; n < view.horizontalHeader()->count(); ++n)
      order << model.headerData(view.horizontalHeader()->logicalIndex(n), Qt::Horizontal, GridFieldNameRole).toString();
    return order;
  }
  QStandardItemModel model;
  QTableView view;
};

TEST(GridLayout, ColumnsComeBackInOrderWithTheirLooks) {
  const QStringList fields{"Call", "Band", "Mode", "Freq"};
  TTvIniFile ini;
  {
    TGrid grid(fields);
    grid.view.horizontalHeader()->moveSection(3, 0);  // Freq first
    grid.view.setColumnWidth(1, 77);
    grid.view.setColumnHidden(2, true);
    grid.model.setHeaderData(0, Qt::Horizontal, "Callsign", Qt::DisplayRole);
    grid.model.setHeaderData(3, Qt::Horizontal, int(Qt::AlignRight), GridColumnAlignmentRole);
    QFont bold = grid.view.font();
    bold.setBold(true);
    grid.model.setHeaderData(0, Qt::Horizontal, bold, GridColumnFontRole);
    SaveGridLayout(&grid.view, ini);
  }
  EXPECT_EQ(ini.ReadString("LogGrid", "Column0_FieldName", ""), "Freq");
  EXPECT_EQ(ini.ReadString("LogGrid", "Column1_DisplayLabel", ""), "Callsign");
  EXPECT_EQ(ini.ReadString("LogGrid", "Column0_Alignment", ""), "1");
  EXPECT_EQ(ini.ReadString("LogGrid", "Column3_Visible", ""), "False");

  TGrid grid(fields);
  RestoreGridLayout(&grid.view, ini);
  EXPECT_EQ(grid.VisualOrder(), (QStringList{"Freq", "Call", "Band", "Mode"}));
  EXPECT_EQ(grid.view.columnWidth(1), 77);
  EXPECT_TRUE(grid.view.isColumnHidden(2));
  EXPECT_FALSE(grid.view.isColumnHidden(1));
  EXPECT_EQ(grid.model.headerData(0, Qt::Horizontal).toString(), "Callsign");
  EXPECT_EQ(grid.model.headerData(3, Qt::Horizontal, GridColumnAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            int(Qt::AlignRight));
  EXPECT_TRUE(grid.model.headerData(0, Qt::Horizontal, GridColumnFontRole).value<QFont>().bold());
}

TEST(GridLayout, UnknownFieldsAndMissingKeysSkipTheirPosition) {
  TTvIniFile ini;
  ini.SetLines({"[LogGrid]", "Column0_FieldName=Gone", "Column1_FieldName=call", "Column1_Width=55",
                "Column2_FieldName=Mode"});
  TGrid grid({"Call", "Band", "Mode"});
  const int bandWidth = grid.view.columnWidth(1);
  RestoreGridLayout(&grid.view, ini);
  EXPECT_EQ(grid.VisualOrder(), (QStringList{"Band", "Call", "Mode"}));
  EXPECT_EQ(grid.view.columnWidth(0), 55);
  EXPECT_EQ(grid.view.columnWidth(1), bandWidth);
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(grid.view.isColumnHidden(c));  // visible by default
}

// "Setup columns": ticks, order and widths chosen in the dialog reach the grid on OK, the
// grid keeps them through the view settings, and a choice hiding every column keeps one.
TEST(GridLayout, SetupColumnsAppliesTicksOrderAndWidths) {
  TGrid grid({"Call", "Band", "Mode", "Freq"});
  TTvIniFile ini;
  {
    TColumnSetupForm dialog(&grid.view);
    QTableWidget* list = dialog.List();
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(0, 0)->text(), "Call");
    list->item(1, 0)->setCheckState(Qt::Unchecked);              // Band hidden
    static_cast<QSpinBox*>(list->cellWidget(0, 1))->setValue(123);  // Call 123 px
    dialog.MoveRow(3, -1);                                        // Freq before Mode
    EXPECT_EQ(list->currentRow(), 2);
    dialog.MoveRow(0, -1);                                        // nothing above the first
    dialog.accept();
  }
  EXPECT_EQ(grid.VisualOrder(), QStringList({"Call", "Band", "Freq", "Mode"}));
  EXPECT_TRUE(grid.view.isColumnHidden(1));
  EXPECT_FALSE(grid.view.isColumnHidden(3));
  EXPECT_EQ(grid.view.columnWidth(0), 123);
  SaveGridLayout(&grid.view, ini);

  TGrid again({"Call", "Band", "Mode", "Freq"});
  RestoreGridLayout(&again.view, ini);
  EXPECT_EQ(again.VisualOrder(), QStringList({"Call", "Band", "Freq", "Mode"}));
  EXPECT_TRUE(again.view.isColumnHidden(1));
  EXPECT_EQ(again.view.columnWidth(0), 123);

  std::vector<TColumnChoice> none = CurrentColumns(&again.view);
  for (TColumnChoice& c : none) c.visible = false;
  ApplyColumns(&again.view, none);
  EXPECT_FALSE(again.view.isColumnHidden(0));
  EXPECT_TRUE(again.view.isColumnHidden(2));
}

}  // namespace
