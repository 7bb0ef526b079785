// The main window's radio: the transceiver state made at start-up from the saved frequency
// and mode, the Radio1/Radio2 items, the frequency window following the state, and the
// saved frequency and radio written at close.
#include "app/ui/FreqForm.h"
#include "app/ui/MainForm.h"
#include "radio/TrxData.h"
#include "radio/ui/FreqPanel.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

TEST(AppRadio, StateMenuItemsAndFrequencyWindowAcrossAStart) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  WriteWholeFile(folder.File(QStringLiteral("tovak.ini")),
                 "[CATSetup]\r\nCATType=0\r\nNRadio=1\r\n[MainSetup]\r\nSavedFreq=7025000\r\nSavedModeTrx=67108864\r\n"
                 "SavedModeName=SSB\r\nSavedModeType=PHONE\r\n");
  {
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    form.show();
    ASSERT_NE(form.Trx(), nullptr);
    TTrxData& trx = *form.Trx();
    EXPECT_EQ(trx.Freq(), 7025000u);
    EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
    EXPECT_EQ(trx.RadioIndex(), 1);
    auto* radio1 = form.findChild<QAction*>(QStringLiteral("Radio1Menu"));
    auto* radio2 = form.findChild<QAction*>(QStringLiteral("Radio2Menu"));
    ASSERT_TRUE(radio1 && radio2);
    EXPECT_TRUE(radio2->isChecked());
    EXPECT_FALSE(radio1->isChecked());
    radio1->trigger();
    EXPECT_TRUE(radio1->isChecked());
    EXPECT_FALSE(radio2->isChecked());
    EXPECT_EQ(trx.RadioIndex(), 0);

    // "Freq from Radio" opens the frequency window, which follows every change.
    form.RunWindowCommand(QStringLiteral("Freq"));
    auto* window = qobject_cast<TFreqForm*>(form.ToolWindow(QStringLiteral("Freq")));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    auto* freq = window->findChild<QLabel*>(QStringLiteral("FreqLabel"));
    EXPECT_EQ(freq->text(), QStringLiteral("7.025"));
    ASSERT_TRUE(trx.SetFrequency(14074000));
    EXPECT_EQ(freq->text(), QStringLiteral("14.074"));
    form.close();
    form.Destroy();
  }
  const TTvIniFile saved(folder.File(QStringLiteral("tovak.ini")), false);
  EXPECT_EQ(saved.ReadInteger(QStringLiteral("MainSetup"), QStringLiteral("SavedFreq"), 0), 14074000);
  EXPECT_EQ(saved.ReadInteger(QStringLiteral("CATSetup"), QStringLiteral("NRadio"), -1), 0);
  EXPECT_TRUE(recorder.Texts().isEmpty()) << recorder.Texts().join(' ').toStdString();
}
