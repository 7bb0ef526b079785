// tovak-cli cluster: parse from standard input, and watch against a local node.
#include "support/TestSupport.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

TEST(ClusterCli, ParsePrintsOneLinePerLine) {
  const QByteArray input =
      "\aWelcome\r\n"
      "DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z\n\r"
      " 14025.0  JA1ABC      13-Dec-2026 1234Z CQ up 2                        <W3LPL>\r\n\r\n"
      "DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        12\r\n"
      "WWV de W0MU <18>:   SFI=152, A=6, K=2, No Storms\r\n"
      "To ALL de G4ABC: contest\r\n"
      "N0CALL DE G4ABC: hi\r\n"
      "no line end";
  const TCliResult r = RunCli({"cluster", "parse"}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.split('\n'), QStringList({
                                   "line\tWelcome",
                                   "spot\tJA1ABC\tW3LPL\t14025\t12\t34\tCQ up 2",
                                   "spot\tJA1ABC\tW3LPL\t14025\t12\t34\tCQ up 2",
                                   "line\tDX de W3LPL:     14025.0  JA1ABC       CQ up 2                        12",
                                   "wwv\t152\t6\t2",
                                   "announce\tTo ALL de G4ABC: contest",
                                   "talk\tN0CALL DE G4ABC: hi",
                                   "line\tno line end",
                                   "",
                               }));
  EXPECT_NE(RunCli({"cluster", "parse", "extra"}).exitCode, 0);
}

TEST(ClusterCli, WatchLogsInAndPrintsSpotsWithStatus) {
  TTestDataFolder folder;
  QTcpServer node;
  ASSERT_TRUE(node.listen(QHostAddress::LocalHost, 0));
  QByteArray received;
  QTcpSocket* client = nullptr;
  QObject::connect(&node, &QTcpServer::newConnection, [&] {
    client = node.nextPendingConnection();
    QObject::connect(client, &QTcpSocket::readyRead, [&] {
      received += client->readAll();
      if (!received.contains("N0CALL\r\n")) return;
      const QString hhmm = QDateTime::currentDateTimeUtc().toString("hhmm");
      client->write("DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        " + hhmm.toLatin1() +
                    "Z\r\nDX de W3LPL:     99999.0  K1AA         far out                        " +
                    hhmm.toLatin1() + "Z\r\n");
      client->flush();
      client->disconnectFromHost();
    });
  });
  QProcess cli;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TOVAK_DATA_DIR", folder.Path());
  cli.setProcessEnvironment(env);
  cli.start(TOVAK_CLI_PATH, {"cluster", "watch", QString("127.0.0.1:%1").arg(node.serverPort()), "--call", "n0call",
                             "--seconds", "20"});
  ASSERT_TRUE(ProcessUntil([&] { return cli.state() == QProcess::NotRunning; }, 25000));
  const QString err = QString::fromUtf8(cli.readAllStandardError());
  ASSERT_EQ(cli.exitCode(), 0) << err.toStdString();
  const QString hh = QDateTime::currentDateTimeUtc().toString("hh");
  const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 2) << out.join('|').toStdString();
  EXPECT_TRUE(out[0].startsWith("spot\tJA1ABC\tW3LPL\t14025\t")) << out[0].toStdString();
  EXPECT_TRUE(out[0].endsWith("\tCQ up 2\t4")) << out[0].toStdString();  // new country in an empty log
  EXPECT_TRUE(out[1].endsWith("\tfar out\t256")) << out[1].toStdString();
  // Nothing listens: a clear failure.
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const quint16 dead = closed.serverPort();
  closed.close();
  const TCliResult r = RunCli({"cluster", "watch", QString("127.0.0.1:%1").arg(dead), "--call", "N0CALL"}, {},
                              {"TOVAK_DATA_DIR=" + folder.Path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Can not connect")) << r.err.toStdString();
  EXPECT_NE(RunCli({"cluster", "watch", "127.0.0.1:7300"}).exitCode, 0);
}

}  // namespace
