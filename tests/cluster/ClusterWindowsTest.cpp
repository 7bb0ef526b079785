// The cluster in the logging program: spots from a local node in the cluster window and on
// the band map, coloured by status; a click on a band map call tunes the radio (hamlib's
// rigctld with its dummy radio) and raises SpotTaken; WWV numbers in the caption. With
// TOVAK_SCREENSHOT_DIR set, the windows are saved as pictures there.
#include "app/ClusterLink.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolForm.h"
#include "cluster/ui/AlertPlayer.h"
#include "cluster/ui/BandMapPanel.h"
#include "cluster/ui/ClusterView.h"
#include "cluster/ui/SendSpotDialog.h"
#include "cluster/ui/SpotTableModel.h"
#include "cluster/ui/TvMemo.h"
#include "qso/QsoEntry.h"
#include "radio/TrxData.h"
#include "support/RigctldDaemon.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray NodeSpot(const char* spotter, const char* freq, const char* call, const char* info) {
  const QString hhmm = QDateTime::currentDateTimeUtc().toString("hhmm");
  QString line = QString("DX de %1:").arg(spotter);
  line = line.leftJustified(24 - int(strlen(freq)), ' ') + freq + "  " + QString(call).leftJustified(13, ' ') +
         QString(info).leftJustified(30, ' ').left(30) + " " + hhmm + "Z";
  return line.toLatin1() + "\r\n";
}

void Shot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("TOVAK_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

TEST(ClusterWindows, SpotsFromANodeColouredAndAClickTunesTheRadio) {
  if (TRigctldDaemon::Program().isEmpty()) GTEST_SKIP() << "rigctld is not installed (scripts/setup installs it)";
  TRigctldDaemon radio;
  ASSERT_TRUE(radio.Start());
  ASSERT_FALSE(radio.Command("+\\set_freq 14020000").isEmpty());

  QTcpServer node;
  ASSERT_TRUE(node.listen(QHostAddress::LocalHost, 0));
  QTcpSocket* client = nullptr;
  QByteArray received;
  QObject::connect(&node, &QTcpServer::newConnection, [&] {
    client = node.nextPendingConnection();
    QObject::connect(client, &QTcpSocket::readyRead, [&] { received += client->readAll(); });
    client->write("Welcome, please login\r\n");
  });

  TTestDataFolder folder;
  TMessageRecorder recorder;
  WriteWholeFile(folder.File("tovak.ini"),
                 QString("[MainSetup]\r\nCall=N0CALL\r\n[CATSetup]\r\nCATType=2\r\n[Rigctld1]\r\nUse=True\r\n"
                         "Host=127.0.0.1\r\nPort=%1\r\nStartDaemon=False\r\nPollInterval=100\r\n")
                     .arg(radio.Port())
                     .toLatin1());
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  ASSERT_NE(form.ClusterLink(), nullptr);
  TClusterLink& link = *form.ClusterLink();
  ASSERT_TRUE(ProcessUntil([&] { return form.Trx() && form.Trx()->Freq() == 14020000u; }));

  link.Machine().SetServers({{"local", "127.0.0.1", node.serverPort(), true}});
  link.Machine().ConnectTelnet();
  ASSERT_TRUE(ProcessUntil([&] { return received.contains("N0CALL\r\n"); }));
  form.RunWindowCommand("Cluster");
  form.RunWindowCommand("BandMap");
  TToolForm* clusterWindow = form.ToolWindow("Cluster");
  TToolForm* bandMapWindow = form.ToolWindow("BandMap");
  ASSERT_TRUE(clusterWindow && bandMapWindow);
  bandMapWindow->resize(320, 700);

  client->write(NodeSpot("W3LPL", "14025.0", "JA1ABC", "CQ up 2") + NodeSpot("DL8LAS-#", "14012.5", "VP8XX", "CW 24 dB") +
                NodeSpot("K1TTT", "14030.1", "QQ0QQQ", "unknown call") + NodeSpot("G4ABC", "7025.0", "UA9XYZ", "CW") +
                "WWV de W0MU <18>:   SFI=152, A=6, K=2, No Storms\r\n");
  client->flush();
  auto* table = clusterWindow->findChild<QTableView*>("ClusterGrid");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(ProcessUntil([&] { return table->model()->rowCount() == 4; }));
  EXPECT_EQ(form.windowTitle(), "Tovak (SFI=152 A=6 K=2)");
  // Coloured by status: a new country has a look of its own, the unknown call the error look.
  const QModelIndex newCountry = table->model()->index(0, 0);
  EXPECT_TRUE(table->model()->data(newCountry, Qt::BackgroundRole).isValid());

  auto* panel = bandMapWindow->findChild<TBandMapPanel*>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(ProcessUntil([&] { return panel->Labels().size() == 3; }));  // the 7 MHz spot is off the view
  QTest::qWait(200);
  Shot(&form, "main");
  Shot(clusterWindow, "cluster");
  Shot(bandMapWindow, "bandmap");

  QSignalSpy taken(&link, &TClusterLink::SpotTaken);
  const TBandMapLabel label = panel->Labels().front();
  QWidget* canvas = panel->childAt(QPoint(100, 200));
  ASSERT_NE(canvas, nullptr);
  const QPoint at(62 + 15 + 5, label.y + 7);  // division 60, labels start 15 to its right
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
  ASSERT_EQ(taken.count(), 1);
  EXPECT_EQ(taken.at(0).at(0).toString(), label.spot.DXCall);
  // The taken spot fills the QSO entry's call.
  EXPECT_EQ(form.Context()->Entry().Field(TQsoEntry::kCall).text, label.spot.DXCall);
  ASSERT_TRUE(ProcessUntil([&] { return radio.Command("+\\get_freq").contains(QString::number(qRound(label.spot.Freq * 1000))); }));
  ASSERT_TRUE(ProcessUntil([&] { return form.Trx()->Freq() == quint32(qRound(label.spot.Freq * 1000)); }));
  QTest::qWait(200);
  Shot(bandMapWindow, "bandmap-tuned");

  // Ctrl+D in the QSO entry: the send-spot dialog with the entry's call and the radio's
  // frequency; Enter sends the spot to the node.
  form.RunWindowCommand("QSOEntry");
  TToolForm* entryWindow = form.ToolWindow("QSOEntry");
  ASSERT_NE(entryWindow, nullptr);
  auto* callEdit = entryWindow->findChild<QLineEdit*>("CallEdit");
  ASSERT_NE(callEdit, nullptr);
  QString prefilled;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<TSendSpotDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      prefilled = dialog->findChild<QLineEdit*>("CallEdit")->text() + " " + dialog->findChild<QLineEdit*>("FreqEdit")->text();
      dialog->findChild<QLineEdit*>("InfoEdit")->setText("tnx");
      QTest::keyClick(dialog, Qt::Key_Return);
      if (dialog->isVisible()) dialog->reject();  // not sent: the checks below fail, the test goes on
      poll.stop();
    }
  });
  poll.start(20);
  const QString freqText = QString::number(label.spot.Freq, 'f', 1);
  // The spot taken from the band map before the window opened is still in the entry.
  EXPECT_EQ(callEdit->text(), label.spot.DXCall);
  QTest::keyClick(callEdit, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(prefilled, label.spot.DXCall + " " + freqText);
  ASSERT_TRUE(ProcessUntil([&] { return received.contains(("DX " + freqText + " " + label.spot.DXCall + " tnx\r\n").toLatin1()); }))
      << received.toStdString();

  // The spot machine's window shows the node connected and opens on a sound page; the
  // separate telnet window holds the node's lines.
  QWidget* machineWindow = form.ShowSpotMachine(1);
  ASSERT_NE(machineWindow, nullptr);
  auto* status = machineWindow->findChild<QLabel*>("StatusLabel");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), "Telnet connect");
  EXPECT_EQ(machineWindow->findChild<QTabWidget*>("SoundPages")->currentIndex(), 1);
  form.RunWindowCommand("Telnet");
  TToolForm* telnetWindow = form.ToolWindow("Telnet");
  ASSERT_NE(telnetWindow, nullptr);
  auto* telnetMemo = telnetWindow->findChild<TTvMemo*>("TelnetMemo");
  ASSERT_NE(telnetMemo, nullptr);
  EXPECT_TRUE(telnetMemo->Lines().filter("DX de W3LPL").size() == 1) << telnetMemo->Lines().join('|').toStdString();
  TBandMapOptions options = panel->Options();
  options.showFreq = options.showRemarks = true;
  panel->SetOptions(options);
  QTest::qWait(200);
  Shot(machineWindow, "spotmachine");
  Shot(telnetWindow, "telnet");
  Shot(bandMapWindow, "bandmap-freq-remarks");

  // The cluster window's ticks come back when it is opened again; the start-up restore's
  // localhost key is among them.
  auto* clusterView = clusterWindow->findChild<TClusterView*>();
  ASSERT_NE(clusterView, nullptr);
  clusterView->doubleClick = true;
  clusterView->autoConnectLocalhost = true;
  clusterView->SetFilterTag(140);
  clusterView->TelnetMemo()->SetWordWrap(false);
  clusterWindow->close();  // it frees itself
  ASSERT_TRUE(ProcessUntil([&] { return form.ToolWindow("Cluster") == nullptr; }));
  form.RunWindowCommand("Cluster");
  ASSERT_NE(form.ToolWindow("Cluster"), nullptr);
  clusterView = form.ToolWindow("Cluster")->findChild<TClusterView*>();
  EXPECT_TRUE(clusterView->doubleClick);
  EXPECT_TRUE(clusterView->autoConnectLocalhost);
  EXPECT_EQ(clusterView->FilterTag(), 140);
  EXPECT_FALSE(clusterView->TelnetMemo()->WordWrap());
  EXPECT_EQ(form.ToolWindow("Cluster")->windowTitle(), "Cluster (filter on)");
  // Only spots between 14000 and 14500 kHz are listed.
  EXPECT_EQ(clusterView->Model().rowCount(), 3);
  form.close();
  form.Destroy();
}

}  // namespace

// A file the player cannot read is reported once however often it is asked for, and a
// request for it does not count as playing.
TEST(AlertPlayer, ReportsAMissingFileOnce) {
  TAlertPlayer player;
  QSignalSpy problems(&player, &TAlertPlayer::Problem);
  const QString missing = QDir::temp().filePath("tovak-no-such-sound.wav");
  EXPECT_FALSE(player.Play(missing));
  EXPECT_FALSE(player.Play(missing));
  EXPECT_FALSE(player.Playing());
  ASSERT_EQ(problems.count(), 1);
  EXPECT_TRUE(problems.at(0).at(0).toString().contains(missing));
  EXPECT_FALSE(TAlertPlayer::DeviceNames().isEmpty());
}
