/*
 * Tests the band, mode and report setup pages hosted in a tab widget over the seeded data module.
 * An empty field, whether it comes from the entry lines or a grid edit, is refused with a message
 * and the table is left as it was. Confirm rebuilds the look-up caches, saves the tables and
 * writes the band-format setting. Discard, or destroying the pages without either call, drops the
 * edits.
 */
#include "SeededModule.h"
#include "common/DataFolder.h"
#include "common/Messages.h"
#include "qso/ui/BandModeSetup.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableView>
#include <QImage>
#include <QTest>

namespace {
using TSetupPages = TSeededModule;

// The pages in the tabs of a dialog that hosts them.
struct THostedPages {
  // Declared before pages, so the tab widget already exists when the initializer hands its address
  // to the pages.
  QTabWidget tabs;
  TBandModeSetupPages* pages;
  THostedPages(TBandModeDataModule* data, TTvIniFile* settings)
      : pages(new TBandModeSetupPages(data, settings, &tabs)) {}
  TBandModeSetupPages* operator->() const { return pages; }
};

TEST_F(TSetupPages, EntryLineRefusesEmptyFieldsAndConfirmRebuildsCaches) {
  THostedPages host(&data, nullptr);
  // The pages add three tabs to the widget that hosts them.
  EXPECT_EQ(host.tabs.count(), 3);
  TBandModeTablePage* page = host->ReportPage();
  // There is one entry line for each report column, as the titles below show.
  ASSERT_EQ(page->EntryCount(), 2);
  // Readable column titles, not field names.
  auto titles = [](TBandModeTablePage* p) {
    QStringList out;
    auto* model = p->findChild<QTableView*>()->model();
    for (int c = 0; c < model->columnCount(); ++c) out << model->headerData(c, Qt::Horizontal).toString();
    return out;
  };
  EXPECT_EQ(titles(page), QStringList({"Mode", "Report"}));
  EXPECT_EQ(titles(host->BandPage()).mid(0, 4), QStringList({"Band", "ADIF band", "Low, MHz", "High, MHz"}));
  const int before = data.ReportTable.RecordCount();
  {
    QStringList texts;
    int rowsAtMessage = -1;
    // While the message is up, no row has been added or blanked.
    TScopedMessageSink watch([&](const QString& text, const QString&, TMsgKind) {
      texts << text;
      rowsAtMessage = data.ReportTable.RecordCount();
      EXPECT_EQ(data.ReportTable.State(), TDataSetState::Browse);
    });
    QTest::keyClicks(page->Entry(0), "VARA");
    QTest::mouseClick(page->AddButton(), Qt::LeftButton);
    ASSERT_EQ(texts, QStringList({"Fields RST is empty!"}));
    EXPECT_EQ(rowsAtMessage, before);
    EXPECT_EQ(data.ReportTable.RecordCount(), before);
    EXPECT_EQ(page->Entry(0)->text(), "VARA");  // kept for the operator to complete
  }
  // The mode text from the refused try is still in its entry, so only the report is typed before
  // adding again.
  QTest::keyClicks(page->Entry(1), "579");
  QTest::mouseClick(page->AddButton(), Qt::LeftButton);
  EXPECT_EQ(data.ReportTable.RecordCount(), before + 1);
  EXPECT_TRUE(page->Entry(0)->text().isEmpty());
  // Adding posts the row, but look-ups keep answering from the old caches until Confirm rebuilds
  // them.
  EXPECT_EQ(data.DefaultReport("VARA"), "");  // not before the edit is confirmed
  host->Confirm();
  EXPECT_EQ(data.DefaultReport("VARA"), "579");
  // A second module opened on the same folder finds the row, so Confirm also saved the table.
  TBandModeDataModule again;
  ASSERT_TRUE(again.Open(folder.Path()));
  EXPECT_EQ(again.DefaultReport("VARA"), "579");
}

TEST_F(TSetupPages, BandColoursShowAsSwatches) {
  THostedPages host(&data, nullptr);
  QTableView* grid = host->BandPage()->Grid();
  auto* model = grid->model();
  int column = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal).toString() == "Color") column = c;
  ASSERT_GE(column, 0);
  ASSERT_NE(grid->itemDelegateForColumn(column), nullptr);
  // The first band drawn in pure blue (00BBGGRR): the middle of its cell is blue, no digits.
  ASSERT_TRUE(model->setData(model->index(0, column), QVariant(qint64(0xFF0000))));
  // The grid must be shown, wide enough and scrolled to the cell before the grab, or the cell has
  // no pixels to read.
  grid->resize(900, 300);
  grid->show();
  grid->scrollTo(model->index(0, column));
  const QRect cell = grid->visualRect(model->index(0, column));
  const QImage shot = grid->viewport()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(cell.center())), QColor(0, 0, 255));
}

TEST_F(TSetupPages, GridEditToAnEmptyValueIsRefused) {
  THostedPages host(&data, nullptr);
  TBandModeTablePage* page = host->ModePage();
  QAbstractItemModel* model = page->Grid()->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "DXCC mode");
  const QString first = model->index(0, 2).data().toString();
  TMessageRecorder messages;
  // Column 2 holds the ADIF mode. The refused edit returns false, names the field in a message and
  // keeps the old text.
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
  // Confirm passes the check box to the module and writes it to the ini file under BandFormat,
  // UseADIFFormat.
  host->UseAdifBox()->setChecked(true);
  host->Confirm();
  EXPECT_TRUE(data.UseADIFFormat());
  EXPECT_TRUE(settings.ReadBool("BandFormat", "UseADIFFormat", false));
  // The discarded mode stays out of the caches that this Confirm rebuilds.
  EXPECT_FALSE(data.IsMode("NEWMODE"));
}
}  // namespace
