// The spot machine against a telnet node written here on 127.0.0.1: the server list with a
// dead node first, the login and script answers, spots and the other line classes arriving
// in pieces, a drop and the reconnect; the local spot server; the script file's mode.
#include "cluster/ClusterFiles.h"
#include "cluster/SpotMachine.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A node spot stamped with the current UTC time, so the store takes it.
QByteArray NodeSpot(const char* spotter, const char* freq, const char* call, const char* info) {
  const QString hhmm = QDateTime::currentDateTimeUtc().toString("hhmm");
  QString line = QString("DX de %1:").arg(spotter);
  line = line.leftJustified(24 - int(strlen(freq)), ' ') + freq + "  " + QString(call).leftJustified(13, ' ') +
         QString(info).leftJustified(30, ' ').left(30) + " " + hhmm + "Z";
  return line.toLatin1();
}

// A node on a free local port: it records what clients send and hands out their sockets.
class TLocalNode {
 public:
  TLocalNode() {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* c = server_.nextPendingConnection()) {
        clients_.push_back(c);
        QObject::connect(c, &QTcpSocket::readyRead, [this, c] { received_ += c->readAll(); });
        if (!greeting_.isEmpty()) c->write(greeting_);
      }
    });
  }
  quint16 Port() const { return server_.serverPort(); }
  void SetGreeting(const QByteArray& g) { greeting_ = g; }
  QTcpSocket* Client() { return clients_.empty() ? nullptr : clients_.back(); }
  int Connections() const { return int(clients_.size()); }
  QByteArray& Received() { return received_; }
  void Send(const QByteArray& bytes) {
    Client()->write(bytes);
    Client()->flush();
  }

 private:
  QTcpServer server_;
  std::vector<QTcpSocket*> clients_;
  QByteArray greeting_;
  QByteArray received_;
};

quint16 DeadPort() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  const quint16 port = s.serverPort();
  s.close();
  return port;
}

TEST(ClusterNode, WholeConnection) {
  TLocalNode node;
  node.SetGreeting("Welcome to the node\r\nlogin: ");
  TSpotMachine machine;
  TSpotMachineSettings settings;
  settings.call = "N0CALL";
  machine.SetSettings(settings);
  machine.SetServers({{"dead", "127.0.0.1", DeadPort(), true},
                      {"skipped", "127.0.0.1", 1, false},
                      {"live", "127.0.0.1", node.Port(), true}});
  machine.SetScript({{"password:", "secret"}, {"", "never"}});
  QSignalSpy spots(&machine, &TSpotMachine::SpotReceived);
  QSignalSpy solar(&machine, &TSpotMachine::SolarNumbersChanged);
  QSignalSpy talk(&machine, &TSpotMachine::TalkToOperator);

  machine.ConnectTelnet();
  ASSERT_TRUE(ProcessUntil([&] { return machine.TelnetState() == TSpotMachine::TConnectState::Connected; }));
  ASSERT_TRUE(ProcessUntil([&] { return node.Received().contains("N0CALL\r\n"); }));
  EXPECT_EQ(node.Connections(), 1);
  const QStringList status = machine.TelnetLines();
  EXPECT_EQ(status.mid(0, 4), QStringList({"Try connect to [127.0.0.1]", "Error code: 0", "Error connect to 127.0.0.1",
                                           "Try connect to [127.0.0.1]"}));
  EXPECT_TRUE(status.contains("Server of connected : 127.0.0.1"));

  // The script's prompt, followed by more text on the same line, is answered once.
  node.Send("password: ");
  ASSERT_TRUE(ProcessUntil([&] { return node.Received().contains("secret\r\n"); }));
  node.Send(" more text\r\n");
  ProcessUntil([] { return false; }, 100);
  EXPECT_EQ(node.Received().count("secret"), 1);

  // Spots and the other classes, a spot split across two blocks.
  const QByteArray spot = NodeSpot("W3LPL", "14025.0", "JA1ABC", "CQ up 2");
  node.Send("\a" + spot.left(30));
  ProcessUntil([] { return false; }, 100);
  EXPECT_EQ(spots.count(), 0);
  node.Send(spot.mid(30) + "\r\n" + NodeSpot("DL8LAS-#", "7025.0", "UA9XYZ", "CW 24 dB") + "\n\r" +
            "To ALL de G4ABC: contest this weekend\r\n" + "WWV de W0MU <18>:   SFI=152, A=6, K=2, No Storms\r\n" +
            "N0CALL DE G4ABC: are you QRV?\r\n");
  ASSERT_TRUE(ProcessUntil([&] { return talk.count() == 1; }));
  ASSERT_EQ(spots.count(), 2);
  EXPECT_EQ(spots.at(0).at(0).value<TClusterData>().dxCall, "JA1ABC");
  EXPECT_EQ(machine.Spots().Count(), 2);
  ASSERT_EQ(solar.count(), 1);
  EXPECT_EQ(solar.at(0), QVariantList({152, 6, 2}));
  EXPECT_EQ(machine.AnnounceLines(), QStringList({"To ALL de G4ABC: contest this weekend"}));
  EXPECT_EQ(machine.MessageLines(), QStringList({"N0CALL DE G4ABC: are you QRV?"}));
  for (const QString& l : machine.TelnetLines()) EXPECT_FALSE(l.contains('\a'));
  machine.TrimTextBuffers();
  EXPECT_LE(machine.TelnetLines().size(), TSpotMachine::kShownLines);

  // Commands go out as lines; a macro runs its text and commands in order.
  node.Received().clear();
  machine.SendMacro("SH/DX/5[clear]SH/WWV[unknown]");
  ASSERT_TRUE(ProcessUntil([&] { return node.Received() == "SH/DX/5\r\nSH/WWV\r\n"; }));
  EXPECT_TRUE(machine.TelnetLines().isEmpty());

  // The node drops; the operator connects again and the login runs again.
  node.Received().clear();
  node.Client()->disconnectFromHost();
  ASSERT_TRUE(ProcessUntil([&] { return machine.TelnetState() == TSpotMachine::TConnectState::Idle; }));
  EXPECT_TRUE(machine.TelnetLines().contains("Disconnected from server [127.0.0.1]"));
  machine.SendLine("not sent");
  machine.ConnectTelnet();
  ASSERT_TRUE(ProcessUntil([&] { return node.Received().contains("N0CALL\r\n"); }));
  EXPECT_EQ(node.Connections(), 2);
  EXPECT_FALSE(node.Received().contains("not sent"));
  // The prompt line ends once the login is in.
  node.Send("\r\n" + NodeSpot("K1TTT", "144300.0", "VK9XX", "EME") + "\r\n");
  ASSERT_TRUE(ProcessUntil([&] { return spots.count() == 3; }));
  machine.DisconnectTelnet();
  ASSERT_TRUE(ProcessUntil([&] { return machine.TelnetState() == TSpotMachine::TConnectState::Idle; }));
}

TEST(ClusterNode, NoServerOrNoneWorking) {
  TSpotMachine machine;
  QSignalSpy messages(&machine, &TSpotMachine::Message);
  machine.SetServers({{"off", "127.0.0.1", 7300, false}});
  machine.ConnectTelnet();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.at(0).at(0).toString(), "Telnet server not found!");
  machine.SetServers({{"dead", "127.0.0.1", DeadPort(), true}});
  machine.ConnectTelnet();
  ASSERT_TRUE(ProcessUntil([&] { return machine.TelnetLines().contains("Can not find working server!"); }));
  EXPECT_EQ(machine.TelnetState(), TSpotMachine::TConnectState::Idle);
}

TEST(ClusterNode, LocalSpotServer) {
  TLocalNode skimmer;
  skimmer.SetGreeting("Please enter your callsign: ");
  TSpotMachine machine;
  TSpotMachineSettings settings;
  settings.call = "N0CALL";
  settings.localhostPort = skimmer.Port();
  machine.SetSettings(settings);
  QSignalSpy spots(&machine, &TSpotMachine::SpotReceived);
  machine.ConnectLocalhost();
  ASSERT_TRUE(ProcessUntil([&] { return skimmer.Received() == "N0CALL\r\n"; }));
  skimmer.Send("\r\n" + NodeSpot("DL8LAS-#", "7025.0", "UA9XYZ", "CW 24 dB 22 WPM") + "\r\nshort line\r\n");
  ASSERT_TRUE(ProcessUntil([&] { return spots.count() == 1; }));
  const TClusterData d = spots.at(0).at(0).value<TClusterData>();
  EXPECT_EQ(d.dxCall, "UA9XYZ-SKM");
  EXPECT_EQ(d.spotter, "CWSkimmer");
  EXPECT_TRUE(machine.LocalhostLines().contains("Connected to Localhost"));
  // An empty suffix leaves the call as it is.
  settings.spotSuffix.clear();
  machine.SetSettings(settings);
  skimmer.Send(NodeSpot("DL8LAS-#", "7026.0", "UA9ZZZ", "CW") + "\r\n");
  ASSERT_TRUE(ProcessUntil([&] { return spots.count() == 2; }));
  EXPECT_EQ(spots.at(1).at(0).value<TClusterData>().dxCall, "UA9ZZZ");
  skimmer.Client()->disconnectFromHost();
  ASSERT_TRUE(ProcessUntil([&] { return !machine.LocalhostOpen(); }));
  EXPECT_TRUE(machine.LocalhostLines().contains("Disconnected from Localhost"));
}

TEST(ClusterFiles, ScriptIsPrivateAndServersRoundTrip) {
  TTestDataFolder folder;
  const QString script = folder.File("DATA/TelnetScript.dat");
  QString error;
  ASSERT_TRUE(WriteTelnetScript(script, {{"password:", "secret"}, {"login:", "N0CALL"}}, &error)) << error.toStdString();
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(script).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::vector<TScriptLine> lines = ReadTelnetScript(script);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].response, "secret");
  const QString servers = folder.File("DATA/Telnet.dat");
  ASSERT_TRUE(WriteTelnetServers(servers, ParseTelnetServerText("  Node1 dx.example.org 7300\nNode2 10.0.0.1 23 x\n\n"),
                                 &error));
  const std::vector<TTelnetServer> back = ReadTelnetServers(servers);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].address, "dx.example.org");
  EXPECT_EQ(back[1].port, 23);
  EXPECT_TRUE(back[1].use);
  EXPECT_TRUE(ReadTelnetServers(folder.File("DATA/missing.dat")).empty());
}

}  // namespace
