// Keying through the real cwdaemon: text and the echo that ends AllSent, speed, abort, a
// daemon that does not answer, and tovak-cli cw send.
#include "keying/CwDaemonKeyer.h"
#include "keying/CwDaemonReply.h"
#include "support/CwDaemonPeer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUdpSocket>

namespace {

class CwDaemon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TCwDaemonPeer::Program().isEmpty()) GTEST_SKIP() << "cwdaemon is not installed (scripts/setup installs it)";
    ASSERT_TRUE(peer_.Start());
    keyer_ = std::make_unique<TCwDaemonKeyer>(QStringLiteral("127.0.0.1"), peer_.Port());
    keyer_->StartServer();
  }
  // Milliseconds until cwdaemon has keyed `text` at `cpm`.
  qint64 KeyAndTime(const QString& text, int cpm) {
    keyer_->SetSpeed(cpm);
    QElapsedTimer clock;
    clock.start();
    for (QChar c : text) keyer_->PutChar(c, 3, 3);
    EXPECT_FALSE(keyer_->AllSent());
    EXPECT_TRUE(ProcessUntil([&] { return keyer_->AllSent(); }, 30000));
    return clock.elapsed();
  }
  TCwDaemonPeer peer_;
  std::unique_ptr<TCwDaemonKeyer> keyer_;
};

TEST_F(CwDaemon, TextEndsWithTheEchoOfItsLastCharacter) {
  QSignalSpy messages(keyer_.get(), &TKeyer::MessageRaised);
  keyer_->BeginCw(20);
  EXPECT_TRUE(keyer_->IsTransmitting());
  KeyAndTime(QStringLiteral("TEST"), 300);
  EXPECT_EQ(keyer_->LastEcho(), 4u);
  EXPECT_EQ(messages.count(), 0);
  keyer_->EndCw();
  EXPECT_FALSE(keyer_->IsTransmitting());
}

TEST_F(CwDaemon, SpeedRequestChangesTheKeyingTime) {
  const qint64 fast = KeyAndTime(QStringLiteral("PARIS"), 300);  // 60 WPM: about 0.9 s
  const qint64 slow = KeyAndTime(QStringLiteral("PARIS"), 100);  // 20 WPM: about 2.8 s
  EXPECT_GT(slow, fast * 2) << fast << " " << slow;
}

TEST_F(CwDaemon, AbortDropsTheQueuedText) {
  keyer_->SetSpeed(25);  // 5 WPM: "PARIS PARIS" would take half a minute
  for (QChar c : QStringLiteral("PARIS PARIS")) keyer_->PutChar(c, 3, 3);
  ProcessUntil([] { return false; }, 300);
  keyer_->ClearText();
  EXPECT_TRUE(keyer_->AllSent());
  // What comes next is keyed at once, not after the aborted text.
  EXPECT_LT(KeyAndTime(QStringLiteral("E"), 25), 5000);
}

TEST(CwDaemonSilent, OverdueEchoIsReportedOnceAndCountsAsSent) {
  // A port nobody listens on.
  QUdpSocket hole;
  ASSERT_TRUE(hole.bind(QHostAddress::LocalHost, 0));
  const uint16_t port = hole.localPort();
  hole.close();
  TCwDaemonKeyer keyer(QStringLiteral("127.0.0.1"), port);
  QSignalSpy messages(&keyer, &TKeyer::MessageRaised);
  keyer.StartServer();
  keyer.SetSpeed(800);
  keyer.PutChar(QLatin1Char('E'), 3, 3);
  EXPECT_FALSE(keyer.AllSent());
  ASSERT_TRUE(ProcessUntil([&] { return keyer.AllSent(); }, 8000));
  EXPECT_TRUE(keyer.AllSent());
  EXPECT_EQ(messages.count(), 1);
  EXPECT_EQ(keyer.LastMessage(), QStringLiteral("cwdaemon does not answer"));
}

TEST(CwDaemonReply, EchoAndRequests) {
  EXPECT_EQ(ParseCwDaemonEcho("h12\r\n"), std::optional<uint32_t>(12));
  EXPECT_EQ(ParseCwDaemonEcho("h4294967295"), std::optional<uint32_t>(4294967295u));
  for (const char* bad : {"h", "h4294967296", "x12", "h1a", "", "h-1", "h\r\n"})
    EXPECT_FALSE(ParseCwDaemonEcho(bad)) << bad;
  EXPECT_EQ(CwDaemonEscape('2', "24"), QByteArray("\x1b" "224"));
  EXPECT_EQ(CwDaemonWpm(80), 16);
  EXPECT_EQ(CwDaemonWpm(800), 60);
  EXPECT_EQ(CwDaemonWpm(10), 5);
  EXPECT_TRUE(CwDaemonText(QChar(0x1b)).isEmpty());  // never the start of a request
  EXPECT_TRUE(CwDaemonText(QChar(0x0416)).isEmpty());
  EXPECT_EQ(CwDaemonText(QLatin1Char('K')), QByteArray("K"));
  QString host;
  uint16_t port = 0;
  EXPECT_TRUE(ParseCwDaemonAddress(QString(), &host, &port));
  EXPECT_EQ(host + QString::number(port), QStringLiteral("127.0.0.16789"));
  EXPECT_TRUE(ParseCwDaemonAddress(QStringLiteral("localhost:7000"), &host, &port));
  EXPECT_EQ(host + QString::number(port), QStringLiteral("localhost7000"));
  EXPECT_FALSE(ParseCwDaemonAddress(QStringLiteral("127.0.0.1:99999"), &host, &port));
}

TEST_F(CwDaemon, CliSendReturnsOnceSent) {
  const TCliResult ok = RunCli({QStringLiteral("cw"), QStringLiteral("send"), QStringLiteral("tu"),
                                QStringLiteral("--cwdaemon"), peer_.Address(), QStringLiteral("--cpm"),
                                QStringLiteral("300")});
  EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
  const TCliResult bad = RunCli({QStringLiteral("cw"), QStringLiteral("send"), QStringLiteral("tu"),
                                 QStringLiteral("--cwdaemon"), QStringLiteral("127.0.0.1:0")});
  EXPECT_EQ(bad.exitCode, 1);
}

}  // namespace
