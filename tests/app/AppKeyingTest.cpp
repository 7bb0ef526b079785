// The main window's CW keyer against the real cwdaemon: the CW link built after the first
// show from the CW/PTT settings, F1 in CW keying a macro from [TX] to [RX] through the
// daemon, F-keys left alone outside CW, the CW window and "Send CW", and the outside
// programs' menu items.
#include "app/ui/MainForm.h"
#include "app/ui/ToolForm.h"
#include "keying/CwDaemonKeyer.h"
#include "keying/CwLink.h"
#include "keying/ui/CwPanel.h"
#include "keying/ui/SendCwForm.h"
#include "radio/TrxData.h"
#include "support/CwDaemonPeer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(AppKeying, FunctionKeysKeyThroughCwdaemonInCw) {
  if (TCwDaemonPeer::Program().isEmpty()) GTEST_SKIP() << "cwdaemon is not installed (scripts/setup installs it)";
  TCwDaemonPeer peer;
  ASSERT_TRUE(peer.Start());
  TTestDataFolder folder;
  TMessageRecorder recorder;
  WriteWholeFile(folder.File(QStringLiteral("tovak.ini")),
                 "[MainSetup]\r\nCall=UA3ABC\r\nSavedModeName=CW\r\nSavedModeType=CW\r\n[CWPTTSetup]\r\nPortType=6\r\nPort=" +
                     peer.Address().toLatin1() + "\r\n");
  WriteWholeFile(folder.File(QStringLiteral("CWMachine.ini")),
                 "[CWMacros]\r\nF1=[TX]TU [MYCALL][RX]\r\nF1Caption=TU\r\n[CWForm]\r\nSpeedEdit_Value=300\r\n"
                 "TXDelay_Value=0\r\n");
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  ASSERT_TRUE(ProcessUntil([&] { return form.Context()->CwLink() && form.Context()->CwLink()->Keyer(); }));
  TCwLink& link = *form.Context()->CwLink();
  auto* keyer = dynamic_cast<TCwDaemonKeyer*>(link.Keyer());
  ASSERT_NE(keyer, nullptr);

  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_TRUE(link.Sender().Transmitting());
  ASSERT_TRUE(ProcessUntil([&] { return !link.Sender().Transmitting(); }, 20000));
  EXPECT_EQ(keyer->LastEcho(), uint32_t(QStringLiteral("TU UA3ABC").size()));  // one echo per character
  EXPECT_TRUE(link.Sender().Text().isEmpty());

  // Outside CW the F-keys are not the CW keyer's.
  form.Trx()->SetModeName(QStringLiteral("SSB"));
  QTest::keyClick(&form, Qt::Key_F1);
  EXPECT_FALSE(link.Sender().Transmitting());
  EXPECT_TRUE(link.Sender().Text().isEmpty());

  form.RunWindowCommand(QStringLiteral("CW"));
  QWidget* cw = form.ToolWindow(QStringLiteral("CW"));
  ASSERT_NE(cw, nullptr);
  auto* panel = cw->findChild<TCwPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Button(1)->text(), QStringLiteral("TU"));

  form.ShowSendCw();
  auto* sendCw = form.findChild<TSendCwForm*>();
  ASSERT_NE(sendCw, nullptr);
  EXPECT_TRUE(sendCw->isVisible());
  QTest::keyClick(sendCw->Box(), Qt::Key_Escape);
  EXPECT_FALSE(link.Sender().Transmitting());

  for (const char* name : {"UseCWTypeMenu", "UseTrueTTYMenu"}) {
    auto* item = form.findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->toolTip(), QStringLiteral("Not available on this platform"));
  }
  form.close();
  form.Destroy();
}
