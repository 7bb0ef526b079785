// tovak-cli wsjtx: a listener logging what send-test sends, over UDP on 127.0.0.1.
#include "support/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(WsjtxCli, ListenLogsWhatSendTestSends) {
  TTestDataFolder data;
  const QString log = data.File("Log/w.tvk");
  QProcess listen;
  listen.start(QStringLiteral(TOVAK_CLI_PATH), {"wsjtx", "listen", log, "--port", "0", "--seconds", "4"});
  ASSERT_TRUE(listen.waitForStarted(10000));
  // The port the listener took, from its first line.
  QString err;
  static const QRegularExpression ready(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
  QRegularExpressionMatch m;
  ASSERT_TRUE(ProcessUntil(
      [&] {
        listen.waitForReadyRead(20);
        err += QString::fromUtf8(listen.readAllStandardError());
        m = ready.match(err);
        return m.hasMatch();
      },
      10000))
      << err.toStdString();
  const QString target = "127.0.0.1:" + m.captured(1);

  const QString ft8 = "<call:5>DL1AB <mode:3>FT8 <qso_date:8>20240501 <time_on:6>101500 <band:3>20m <eor>";
  EXPECT_EQ(RunCli({"wsjtx", "send-test", target, ft8}).exitCode, 0);
  // The same contact again is a duplicate: no second line.
  EXPECT_EQ(RunCli({"wsjtx", "send-test", target, ft8}).exitCode, 0);
  // Without <eor> the record is closed for the sender.
  EXPECT_EQ(RunCli({"wsjtx", "send-test", target,
                    "<call:6>JA1XYZ <mode:4>MFSK <submode:3>FT4 <qso_date:8>20240501 <time_on:4>1020 <band:3>40m"})
                .exitCode,
            0);
  const TCliResult noRecord = RunCli({"wsjtx", "send-test", target, "hello"});
  EXPECT_EQ(noRecord.exitCode, 1);
  EXPECT_EQ(noRecord.err.toStdString(), "no ADIF record in: hello\n");
  EXPECT_EQ(RunCli({"wsjtx", "send-test", "127.0.0.1", ft8}).exitCode, 1);

  ASSERT_TRUE(listen.waitForFinished(20000));
  EXPECT_EQ(listen.exitCode(), 0);
  const QString out = QString::fromUtf8(listen.readAllStandardOutput());
  err += QString::fromUtf8(listen.readAllStandardError());
  // The bands as the log stores them: the plan's "20M" for the program's "20m".
  EXPECT_EQ(out.toStdString(),
            "DL1AB\t2024-05-01\t10:15:00\t20M\tFT8\tnew-country\n"
            "JA1XYZ\t2024-05-01\t10:20:00\t40M\tFT4\tnew-country\n")
      << err.toStdString();
  EXPECT_TRUE(err.contains("datagrams 3, contacts 3, malformed 0, ignored 0")) << err.toStdString();

  // The log holds both contacts once.
  const QString adi = data.File("out.adi");
  const TCliResult exported = RunCli({"adif", "export", log, adi});
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  EXPECT_EQ(exported.out.toStdString(), "2\t2\n");

  EXPECT_EQ(RunCli({"wsjtx", "listen", log, "--port", "70000"}).exitCode, 1);
  EXPECT_EQ(RunCli({"wsjtx"}).exitCode, 1);
}
