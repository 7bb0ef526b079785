#pragma once
// The spot machine: the connections that bring spots in and the text that comes with them.
//
// It connects to the first cluster node of the server list that accepts, runs the login
// (the own call, then the script's answer to each prompt as it arrives), and reads the
// node's text into the telnet lines: spot lines go to the spot store, announcements and
// talk to buffers of their own, WWV lines give the solar numbers. A local spot server
// ("localhost", a skimmer) is read the same way into its own lines. Sockets are Qt's on the
// thread that owns this object; nothing here blocks: every connection attempt has a
// time-out, and a node that fails or drops while trying leaves the procedure to the next
// server.
//
// The lock guards the line buffers and the spot store, which the web source fills from
// its own thread.
#include "cluster/ClusterFiles.h"
#include "cluster/ClusterLine.h"
#include "cluster/LineBuffer.h"
#include "cluster/SpotData.h"
#include "common/ResourceLock.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

#include <QTcpSocket>
class QTimer;
class TTvIniFile;

struct TSpotMachineSettings {
  QString call;  // [MainSetup] Call: the login line and the talk test
  QString localhostAddress = QStringLiteral("127.0.0.1");
  int localhostPort = 7300;
  QString localhostPrompt = QStringLiteral("Please enter your callsign:");
  QString localhostReply;  // empty: the own call
  QString spotFrom = QStringLiteral("CWSkimmer");
  QString spotSuffix = QStringLiteral("SKM");
  int connectTimeoutMs = 15000;
};
// The keys of [MainSetup] and [LocalhostSetup].
TSpotMachineSettings ReadSpotMachineSettings(const TTvIniFile& main);

class TSpotMachine : public QObject {
  Q_OBJECT

 public:
  // Lines kept in the telnet, announce and message buffers after each refresh of the text
  // windows, and the bound of every buffer between refreshes.
  static constexpr int kShownLines = 49;
  static constexpr int kMaxBufferedLines = 1000;

  enum class TConnectState { Idle, Trying, Connected };

  explicit TSpotMachine(QObject* parent = nullptr);
  ~TSpotMachine() override;

  TResourceLock& Lock() { return lock_; }
  TSpotData& Spots() { return spots_; }

  void SetSettings(const TSpotMachineSettings& s);
  const TSpotMachineSettings& Settings() const { return settings_; }
  void SetServers(std::vector<TTelnetServer> servers);
  const std::vector<TTelnetServer>& Servers() const { return servers_; }
  // The prompts and answers the node's text is watched for.
  void SetScript(const std::vector<TScriptLine>& script);

  // --- the cluster node
  // Stops a node socket that exists and tries the servers marked Use in order.
  void ConnectTelnet();
  void DisconnectTelnet();
  TConnectState TelnetState() const { return state_; }
  QString TelnetHost() const { return host_; }
  // Sends text and CR LF to the node when connected; otherwise nothing.
  void SendLine(const QString& text);
  // Sends a macro: text outside square brackets as lines; [CONNECT], [DISCONNECT] and
  // [CLEAR] (any case) as commands; other bracketed words are ignored.
  void SendMacro(const QString& macro);

  // --- the local spot server
  void ConnectLocalhost();
  void DisconnectLocalhost();
  bool LocalhostOpen() const { return localhost_ != nullptr; }

  // Empties the spot store and the telnet, announce and message text.
  void ClearSpots();
  // Empties the telnet text only (the [CLEAR] macro command).
  void ClearTelnetText();

  // The text buffers (copies, under the lock). TrimTextBuffers keeps the newest 49 lines of
  // the telnet, announce and message buffers; the text windows call it at each refresh.
  QStringList TelnetLines() const;
  QStringList AnnounceLines() const;
  QStringList MessageLines() const;
  QStringList LocalhostLines() const;
  void TrimTextBuffers();
  void AppendTelnetStatus(const QString& text);

  TSolarNumbers SolarNumbers() const;

  // Spots from another source (the web cluster): each is stored with the earlier of now and
  // its spot time as reception time. Returns how many were stored.
  int AddSpots(const std::vector<TClusterData>& spots);

  // The receive paths (the sockets call them; tests and tools may feed text directly).
  void ReceiveNode(QByteArrayView block);
  void ReceiveLocalhost(QByteArrayView block);

 signals:
  // New spots may be in the store: refresh the spot tables and the band map.
  void SpotsChanged();
  // One spot stored from a line, with its status.
  void SpotReceived(const TClusterData& spot, int status);
  // The telnet, announce, message or localhost text changed.
  void TextChanged();
  void LocalhostTextChanged();
  // A WWV line gave all three solar numbers.
  void SolarNumbersChanged(int sfi, int a, int k);
  // A talk line addressed to the own call (sound alert code 32).
  void TalkToOperator(const QString& line);
  void TelnetStateChanged(TConnectState state);
  // For the messages window ("Telnet server not found!").
  void Message(const QString& text);

 private:
  void TryNextServer();
  void NodeConnected();
  void NodeFailed(const QString& code);
  void NodeDisconnected();
  void DropNodeSocket();
  void HandleNodeLine(const QString& line);
  void SetState(TConnectState s);

  mutable TResourceLock lock_;
  TSpotData spots_{lock_};
  TSpotMachineSettings settings_;
  std::vector<TTelnetServer> servers_;
  std::vector<TLineBuffer::TPrompt> script_;

  TLineBuffer telnet_{kMaxBufferedLines};
  TLineBuffer localhostLines_{kMaxBufferedLines};
  QStringList announce_;
  QStringList messages_;
  TSolarNumbers solar_;
  bool newWwvData_ = false;
  bool spotsAdded_ = false;

  // The connection procedure: the servers still to try.
  std::vector<TTelnetServer> toTry_;
  TConnectState state_ = TConnectState::Idle;
  QString host_;
  QPointer<QTcpSocket> node_;
  QTimer* connectTimer_ = nullptr;
  QPointer<QTcpSocket> localhost_;
  QTimer* localhostTimer_ = nullptr;
};
