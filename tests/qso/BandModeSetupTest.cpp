#include "SeededModule.h"
#include "common/DataFolder.h"
#include "qso/ui/BandModeSetup.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {
using TSetupDialog = TSeededModule;

TEST_F(TSetupDialog, EntryLineRefusesEmptyFieldsAndConfirmRebuildsCaches) {
  TBandModeSetupDialog dialog(&data, nullptr);
  TBandModeTablePage* page = dialog.ReportPage();
  ASSERT_EQ(page->EntryCount(), 2);
  const int before = data.ReportTable.RecordCount();
  {
    TMessageRecorder messages;
    QTest::keyClicks(page->Entry(0), "VARA");
    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    ASSERT_EQ(messages.Texts(), QStringList({"Fields RST is empty!"}));
    EXPECT_EQ(data.ReportTable.RecordCount(), before);
    EXPECT_EQ(page->Entry(0)->text(), "VARA");  // kept for the operator to complete
  }
  QTest::keyClicks(page->Entry(1), "579");
  QTest::mouseClick(page->AddButton(), Qt::LeftButton);
  EXPECT_EQ(data.ReportTable.RecordCount(), before + 1);
  EXPECT_TRUE(page->Entry(0)->text().isEmpty());
  EXPECT_EQ(data.DefaultReport("VARA"), "");  // not before the dialog is confirmed
  dialog.Confirm();
  EXPECT_EQ(data.DefaultReport("VARA"), "579");
  TBandModeDataModule again;
  ASSERT_TRUE(again.Open(folder.Path()));
  EXPECT_EQ(again.DefaultReport("VARA"), "579");
}

TEST_F(TSetupDialog, GridEditToAnEmptyValueIsRefused) {
  TBandModeSetupDialog dialog(&data, nullptr);
  TBandModeTablePage* page = dialog.ModePage();
  QAbstractItemModel* model = page->Grid()->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "DXCC mode");
  const QString first = model->index(0, 2).data().toString();
  TMessageRecorder messages;
  EXPECT_FALSE(model->setData(model->index(0, 2), QString()));
  EXPECT_EQ(messages.Texts(), QStringList({"Fields ModeADIF is empty!"}));
  EXPECT_EQ(model->index(0, 2).data().toString(), first);
}

TEST_F(TSetupDialog, CancelDropsEditsAndTheSettingIsWritten) {
  TTvIniFile settings(folder.File("tovak.ini"));
  {
    TBandModeSetupDialog dialog(&data, &settings);
    QTest::keyClicks(dialog.ModePage()->Entry(0), "NEWMODE");
    QTest::keyClicks(dialog.ModePage()->Entry(1), "DIGI");
    QTest::keyClicks(dialog.ModePage()->Entry(2), "MFSK");
    ASSERT_TRUE(dialog.ModePage()->AddFromEntries());
    EXPECT_TRUE(data.ModeTable.Locate("ModeName", {"NEWMODE"}));
    dialog.Discard();
    EXPECT_FALSE(data.ModeTable.Locate("ModeName", {"NEWMODE"}));
  }
  TBandModeSetupDialog dialog(&data, &settings);
  dialog.UseAdifBox()->setChecked(true);
  dialog.Confirm();
  EXPECT_TRUE(data.UseADIFFormat());
  EXPECT_TRUE(settings.ReadBool("BandFormat", "UseADIFFormat", false));
  EXPECT_FALSE(data.IsMode("NEWMODE"));
}
}  // namespace
