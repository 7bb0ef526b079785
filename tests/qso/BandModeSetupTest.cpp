#include "SeededModule.h"
#include "common/DataFolder.h"
#include "qso/ui/BandModeSetup.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

namespace {
using TSetupPages = TSeededModule;

// The pages in the tabs of a dialog that hosts them.
struct THostedPages {
  QTabWidget tabs;
  TBandModeSetupPages* pages;
  THostedPages(TBandModeDataModule* data, TTvIniFile* settings)
      : pages(new TBandModeSetupPages(data, settings, &tabs)) {}
  TBandModeSetupPages* operator->() const { return pages; }
};

TEST_F(TSetupPages, EntryLineRefusesEmptyFieldsAndConfirmRebuildsCaches) {
  THostedPages host(&data, nullptr);
  EXPECT_EQ(host.tabs.count(), 3);
  TBandModeTablePage* page = host->ReportPage();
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
  EXPECT_EQ(data.DefaultReport("VARA"), "");  // not before the edit is confirmed
  host->Confirm();
  EXPECT_EQ(data.DefaultReport("VARA"), "579");
  TBandModeDataModule again;
  ASSERT_TRUE(again.Open(folder.Path()));
  EXPECT_EQ(again.DefaultReport("VARA"), "579");
}

TEST_F(TSetupPages, GridEditToAnEmptyValueIsRefused) {
  THostedPages host(&data, nullptr);
  TBandModeTablePage* page = host->ModePage();
  QAbstractItemModel* model = page->Grid()->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "DXCC mode");
  const QString first = model->index(0, 2).data().toString();
  TMessageRecorder messages;
  EXPECT_FALSE(model->setData(model->index(0, 2), QString()));
  EXPECT_EQ(messages.Texts(), QStringList({"Fields ModeADIF is empty!"}));
  EXPECT_EQ(model->index(0, 2).data().toString(), first);
}

TEST_F(TSetupPages, CancelDropsEditsAndTheSettingIsWritten) {
  TTvIniFile settings(folder.File("tovak.ini"));
  auto addMode = [](TBandModeSetupPages* pages, const char* name) {
    QTest::keyClicks(pages->ModePage()->Entry(0), name);
    QTest::keyClicks(pages->ModePage()->Entry(1), "DIGI");
    QTest::keyClicks(pages->ModePage()->Entry(2), "MFSK");
    return pages->ModePage()->AddFromEntries();
  };
  {
    THostedPages host(&data, &settings);
    ASSERT_TRUE(addMode(host.pages, "NEWMODE"));
    EXPECT_TRUE(data.ModeTable.Locate("ModeName", {"NEWMODE"}));
    host->Discard();
    EXPECT_FALSE(data.ModeTable.Locate("ModeName", {"NEWMODE"}));
  }
  {
    // Pages that go without Confirm or Discard (a dialog closed otherwise) drop the edit.
    THostedPages host(&data, &settings);
    ASSERT_TRUE(addMode(host.pages, "LEFTOPEN"));
  }
  EXPECT_FALSE(data.ModeTable.Locate("ModeName", {"LEFTOPEN"}));
  THostedPages host(&data, &settings);
  host->UseAdifBox()->setChecked(true);
  host->Confirm();
  EXPECT_TRUE(data.UseADIFFormat());
  EXPECT_TRUE(settings.ReadBool("BandFormat", "UseADIFFormat", false));
  EXPECT_FALSE(data.IsMode("NEWMODE"));
}
}  // namespace
