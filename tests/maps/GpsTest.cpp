#include "maps/Gps.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
QByteArray Sentence(const QByteArray& body) {
  quint8 sum = 0;
  for (char c : body) sum ^= quint8(c);
  return "$" + body + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

TEST(Gps, ReadsTheReceiverOnASerialLineAndWatchesIt) {
  TPseudoTerminal pty;
  ASSERT_TRUE(pty.IsOpen());
  TGPS gps;
  gps.SetWatchdogInterval(300);
  TGpsSettings settings;
  settings.port = pty.SlavePath();
  ASSERT_TRUE(gps.Open(settings));
  QSignalSpy fixes(&gps, &TGPS::ValidFix);
  QSignalSpy errors(&gps, &TGPS::ErrorOccurred);
  QSignalSpy lost(&gps, &TGPS::FixLost);
  QSignalSpy gone(&gps, &TGPS::ConnectionLost);

  // A sentence split over two writes, then a bad one, then the fix goes.
  const QByteArray rmc = Sentence("GNRMC,101010,A,5546.1234,N,03736.0000,E,1.0,90.0,010625,,");
  ASSERT_TRUE(pty.Write(rmc.left(20)));
  ProcessUntil([] { return false; }, 100);
  EXPECT_FALSE(gps.Data().havePosition);  // half a sentence is not processed
  ASSERT_TRUE(pty.Write(rmc.mid(20) + "$GPRMC,1*00\r\n" + Sentence("GPRMC,101011,V,,,,,,,010625,,")));
  ASSERT_TRUE(ProcessUntil([&] { return lost.size() == 1; }, 3000));
  EXPECT_EQ(fixes.size(), 1);
  EXPECT_NEAR(gps.Data().latitude, 55 + 46.1234 / 60, 1e-9);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0][0].toString(), "Checksum failed");
  EXPECT_EQ(gone.size(), 0);

  // Silence: the watchdog runs out once.
  ASSERT_TRUE(ProcessUntil([&] { return gone.size() == 1; }, 3000));
  ProcessUntil([] { return false; }, 700);
  EXPECT_EQ(gone.size(), 1);
  gps.Close();
  EXPECT_FALSE(gps.Connected());
}

TEST(Gps, APortThatCannotBeOpenedLeavesNoPort) {
  TGPS gps;
  TGpsSettings settings;
  settings.port = "/nonexistent/ttyGPS";
  EXPECT_FALSE(gps.Open(settings));
  EXPECT_FALSE(gps.Connected());
}

TEST(Gps, ReadsGpsdReportsFromALocalServer) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  QTcpSocket* peer = nullptr;
  QByteArray asked;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, [&] { asked += peer->readAll(); });
  });
  TGPS gps;
  gps.SetGpsdAddress("127.0.0.1", server.serverPort());
  QSignalSpy fixes(&gps, &TGPS::ValidFix);
  QSignalSpy lost(&gps, &TGPS::FixLost);
  QSignalSpy errors(&gps, &TGPS::ErrorOccurred);
  TGpsSettings settings;
  settings.port = "gpsd";
  ASSERT_TRUE(gps.Open(settings));
  ASSERT_TRUE(ProcessUntil([&] { return asked.contains('\n'); }, 3000));
  EXPECT_TRUE(asked.startsWith("?WATCH={\"enable\":true,\"json\":true}"));
  peer->write("{\"class\":\"VERSION\",\"release\":\"3.22\"}\n"
              "{\"class\":\"TPV\",\"mode\":3,\"time\":\"2025-06-01T10:10:10.000Z\",\"lat\":-33.85,\"lon\":151.21,"
              "\"speed\":1.0,\"track\":45.5,\"magvar\":4.1}\n"
              "not json\n"
              "{\"class\":\"TPV\",\"mode\":1}\n");
  ASSERT_TRUE(ProcessUntil([&] { return lost.size() == 1; }, 3000));
  EXPECT_EQ(fixes.size(), 1);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0][0].toString(), "gpsd report is invalid");
  EXPECT_DOUBLE_EQ(gps.Data().latitude, -33.85);
  EXPECT_DOUBLE_EQ(gps.Data().track, 45.5);
  EXPECT_NEAR(gps.Data().speed, 1.943844, 1e-6);
  EXPECT_EQ(gps.Data().utc, QDateTime(QDate(2025, 6, 1), QTime(10, 10, 10), Qt::UTC));
  // gpsd's "magvar" is its own estimate, not a variation the receiver sent: the compass takes
  // the magnetic model's instead.
  EXPECT_FALSE(gps.Data().variationSent);
}
}  // namespace
