// The CW link builds the keyer the CW/PTT settings choose, and says why when it cannot.
#include "keying/CwDaemonKeyer.h"
#include "keying/CwLink.h"
#include "keying/LineKeyer.h"
#include "keying/WinKey2.h"
#include "settings/TvIniFile.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(CwLink, BuildsTheKeyerOfThePortType) {
  TPseudoTerminal pty;
  ASSERT_TRUE(pty.IsOpen());
  const struct {
    int type;
    QString port;
    const char* keyer;  // "line", "cwdaemon", "winkey" or "none"
    const char* message;
  } cases[] = {
      {kPortNone, {}, "none", nullptr},
      {kPortCom, pty.SlavePath(), "line", nullptr},
      {kPortCom, QStringLiteral("/nonexistent/tty"), "line", "CW: can not open port /nonexistent/tty"},
      {kPortRadio, {}, "line", nullptr},  // without CAT: keys nothing, but takes the calls
      {kPortLpt, QStringLiteral("$378"), "none", "Not available on this platform"},
      {kPortLptSpecial, QStringLiteral("$378"), "none", "Not available on this platform"},
      {kPortCwDaemon, QStringLiteral("127.0.0.1:6789"), "cwdaemon", nullptr},
      {kPortCwDaemon, QStringLiteral("127.0.0.1:x"), "none", "CW: bad cwdaemon address 127.0.0.1:x"},
      {kPortWinKey2, pty.SlavePath(), "none", nullptr},  // silent chip: no driver left open
  };
  for (const auto& c : cases) {
    TTvIniFile main, keyer;
    TCwPttSettings s;
    s.portType = c.type;
    s.port = c.port;
    WriteCwPttSettings(main, s);
    if (c.type == kPortWinKey2) {
      TWinKeySettings w;
      w.port = c.port;
      WriteWinKeySettings(main, w);
    }
    TMessageRecorder boxes;
    TCwLink link(&main, &keyer, nullptr, nullptr);
    QSignalSpy messages(&link, &TCwLink::Message);
    link.Start();
    const QString kind = dynamic_cast<TLineKeyer*>(link.Keyer())       ? QStringLiteral("line")
                         : dynamic_cast<TCwDaemonKeyer*>(link.Keyer()) ? QStringLiteral("cwdaemon")
                         : link.WinKey() && link.WinKey()->IsOpen()     ? QStringLiteral("winkey")
                                                                        : QStringLiteral("none");
    EXPECT_EQ(kind, QString::fromLatin1(c.keyer)) << c.type << " " << c.port.toStdString();
    if (c.message) {
      ASSERT_EQ(messages.count(), 1) << c.type;
      EXPECT_EQ(messages[0][0].toString(), QString::fromLatin1(c.message));
    } else {
      EXPECT_EQ(messages.count(), 0) << c.type;
    }
    if (c.type == kPortWinKey2) EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("WinKey not found!")});
    // Stopping twice, and transmit calls without a keyer, are harmless.
    link.StartSend();
    link.PttOn();
    link.PttOff();
    link.StopSend();
    link.Stop();
    link.Stop();
    EXPECT_EQ(link.Keyer(), nullptr);
  }
}

}  // namespace
