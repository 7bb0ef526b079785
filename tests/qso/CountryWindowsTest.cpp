// The country windows offscreen: the manual change dialog and the non-standard call rules
// grid with its upper-casing and Go.
#include "qso/LogRecalc.h"
#include "qso/ui/ChangeCountryDialog.h"
#include "qso/ui/NotStandardCallForm.h"
#include "support/TestSupport.h"
#include "table/TarnModel.h"

#include <QCheckBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ChangeCountryDialog, GridOfCountriesAndChoice) {
  // The small country list from the call-sign fixtures supplies the grid rows.
  auto list = TCountryList::FromFile(TestSourcePath("callsign/fixtures/mini.dat"));
  TContactCountry current;
  current.Call = "K1ABC";
  current.Country = "K";
  current.WAZ = 5;
  current.ITU = 8;
  current.Prefix = "K1";
  TChangeCountryDialog dialog(list, current);
  ASSERT_EQ(dialog.Grid()->rowCount(), list->CountryCount());
  EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(1)->text(), "Country name");
  EXPECT_EQ(dialog.Grid()->currentRow(), 0);  // starts on the contact's country
  // The box starts unchecked, and the choice agrees with it.
  EXPECT_FALSE(dialog.ChangeCallData()->isChecked());
  EXPECT_FALSE(dialog.Choice().changeCallData);

  int hawaii = -1;
  for (int r = 0; r < dialog.Grid()->rowCount(); ++r)
    if (dialog.Grid()->item(r, 0)->text() == "KH6") hawaii = r;
  ASSERT_GE(hawaii, 0);
  // Moving to another country turns on the change of call data.
  dialog.Grid()->setCurrentCell(hawaii, 1);
  const TManualCountry c = dialog.Choice();
  EXPECT_TRUE(c.changeCallData);
  EXPECT_EQ(c.Country, "KH6");
  // The zones come from the chosen row of the list, here KH6's 31 and 61.
  EXPECT_EQ(c.WAZ, 31);
  EXPECT_EQ(c.ITU, 61);
  EXPECT_EQ(c.Prefix, "K1");  // the prefix is the operator's to change
}

TEST(NotStandardCallPanel, TypedPrefixesAreUpperCasedAndGoReportsProgress) {
  TTestDataFolder folder;
  TTarnTable rules;
  QString error;
  ASSERT_TRUE(OpenNotStandardTable(rules, folder.File("DATA/NotStandartCallsign.dat"), &error));
  QStringList captions;
  int runs = 0;
  // The run callback counts its calls, sees the one rule, reports progress and records the window
  // title, which shows that progress as "1 of 2 QSOs".
  TNotStandardCallPanel panel(&rules, [&](TTarnTable& t, const std::function<void(int, int)>& progress) {
    ++runs;
    EXPECT_EQ(ReadNotStandardRules(t).size(), 1u);
    progress(1, 2);
    captions << panel.windowTitle();
  });
  panel.AddRule();
  ASSERT_EQ(rules.RecordCount(), 1);
  QAbstractItemModel* model = panel.Grid()->model();
  // Edits made through the grid are trimmed and upper-cased before they reach the table.
  ASSERT_TRUE(model->setData(model->index(0, 0), QString("ua2f")));
  ASSERT_TRUE(model->setData(model->index(0, 1), QString(" r2f ")));
  EXPECT_EQ(rules.FieldByName("OldPrefix")->AsString(), "UA2F");
  EXPECT_EQ(rules.FieldByName("NewPrefix")->AsString(), "R2F");
  panel.Go();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(captions, QStringList{"1 of 2 QSOs"});
  // DeleteRule removes the row under the grid's current index.
  panel.Grid()->setCurrentIndex(model->index(0, 0));
  panel.DeleteRule();
  EXPECT_EQ(rules.RecordCount(), 0);
}

}  // namespace
