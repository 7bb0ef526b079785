// The main window's link to digital-mode programs: started at start-up from [WSJTX], a
// contact logged at once with a line in the messages window, and with "ask first" the
// confirm window showing the contact, which goes into the log on "Log".
#include "app/WsjtxLink.h"
#include "app/ui/MainForm.h"
#include "exchange/WsjtxDatagram.h"
#include "log/DataMod.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A UDP port free a moment ago on 127.0.0.1.
quint16 FreePort() {
  QUdpSocket probe;
  probe.bind(QHostAddress::LocalHost, 0);
  return probe.localPort();
}

const QByteArray kContact =
    "<EOH><call:5>DL1AB <mode:3>FT8 <qso_date:8>20240501 <time_on:6>101500 <band:3>20m <rst_sent:3>-10 <EOR>";

}  // namespace

TEST(AppWsjtx, ContactsLoggedAtOnceOrAfterTheConfirmWindow) {
  for (const bool autoLog : {true, false}) {
    TTestDataFolder folder;
    const quint16 port = FreePort();
    WriteWholeFile(folder.File(QStringLiteral("tovak.ini")),
                   "[WSJTX]\r\nEnabled=1\r\nAddress=127.0.0.1\r\nPort=" + QByteArray::number(port) +
                       "\r\nAutoLog=" + (autoLog ? "1" : "0") + "\r\n");
    TMainForm form;
    ASSERT_TRUE(form.Startup({}));
    form.show();
    ASSERT_NE(form.WsjtxLink(), nullptr);
    ASSERT_TRUE(form.WsjtxLink()->Listening());
    TTarnTable& log = form.DataMod()->LogTable;
    const int before = log.RecordCount();
    QUdpSocket sender;
    sender.writeDatagram(wsjtx::LoggedAdifDatagram("WSJT-X", kContact), QHostAddress::LocalHost, port);
    if (autoLog) {
      ASSERT_TRUE(ProcessUntil([&] { return log.RecordCount() == before + 1; }));
    } else {
      ASSERT_TRUE(ProcessUntil([&] { return form.WsjtxConfirmWindow() != nullptr; }));
      QDialog* confirm = form.WsjtxConfirmWindow();
      auto* call = confirm->findChild<QLineEdit*>(QStringLiteral("CALL"));
      ASSERT_NE(call, nullptr);
      EXPECT_EQ(call->text(), "DL1AB");
      EXPECT_EQ(log.RecordCount(), before);  // nothing logged before the answer
      confirm->findChild<QPushButton*>(QStringLiteral("LogButton"))->click();
      ASSERT_TRUE(ProcessUntil([&] { return log.RecordCount() == before + 1; }));
    }
    EXPECT_TRUE(log.Locate("Call", {"DL1AB"}));
    EXPECT_EQ(log.FieldByName("Mode")->AsString(), "FT8");
    EXPECT_TRUE(form.MessagesWindow()->Messages().join('\n').contains("WSJT-X: logged DL1AB 2024-05-01 10:15 20M FT8"))
        << form.MessagesWindow()->Messages().join('\n').toStdString();
    form.close();
    form.Destroy();
  }
}
