// The main menu's ADIF items of Import and Export open their dialogs.
#include "app/ui/MainForm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Triggers the item and reports which modal window it opened (closed again at once).
QString ModalOpenedBy(QAction* item) {
  QString opened;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') + modal->windowTitle();
      static_cast<QDialog*>(modal)->reject();
    }
  });
  item->trigger();
  return opened;
}

TEST(ExchangeMenu, AdifItemsOpenTheFileDialogAndTheOptionsWindow) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  auto* import = form.findChild<QAction*>(QStringLiteral("ImportADIFMenu"));
  auto* exportItem = form.findChild<QAction*>(QStringLiteral("ExportADIFMenu"));
  ASSERT_NE(import, nullptr);
  ASSERT_NE(exportItem, nullptr);
  EXPECT_TRUE(import->isEnabled());
  EXPECT_TRUE(exportItem->isEnabled());
  EXPECT_EQ(ModalOpenedBy(import), "QFileDialog Convert from ADIF file");
  EXPECT_EQ(ModalOpenedBy(exportItem), "TConvertToOptionsForm Options:");
}

}  // namespace
