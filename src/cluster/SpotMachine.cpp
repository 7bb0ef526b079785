#include "cluster/SpotMachine.h"

#include "settings/TvIniFile.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kReadChunk = 64 * 1024;

void AppendCapped(QStringList& list, const QString& line, int cap) {
  list.append(line);
  if (list.size() > cap) list.remove(0, list.size() - cap);
}

QString SocketErrorCode(const QTcpSocket* s) { return QString::number(int(s->error())); }

}  // namespace

TSpotMachineSettings ReadSpotMachineSettings(const TTvIniFile& main) {
  TSpotMachineSettings s;
  // The login is the own call in capitals, also from a settings file of an older version
  // that kept it as typed.
  s.call = main.ReadString(QStringLiteral("MainSetup"), QStringLiteral("Call"), QString()).trimmed().toUpper();
  const QString sec = QStringLiteral("LocalhostSetup");
  s.localhostAddress = main.ReadString(sec, QStringLiteral("Address"), s.localhostAddress);
  s.localhostPort = main.ReadString(sec, QStringLiteral("Port"), QStringLiteral("7300")).trimmed().toInt();
  s.localhostPrompt = main.ReadString(sec, QStringLiteral("Promt"), s.localhostPrompt);
  s.localhostReply = main.ReadString(sec, QStringLiteral("Replay"), s.call);
  s.spotFrom = main.ReadString(sec, QStringLiteral("SpotFrom"), s.spotFrom);
  s.spotSuffix = main.ReadString(sec, QStringLiteral("SpotSuffix"), s.spotSuffix).left(3);
  return s;
}

TSpotMachine::TSpotMachine(QObject* parent) : QObject(parent) {
  connectTimer_ = new QTimer(this);
  connectTimer_->setSingleShot(true);
  connect(connectTimer_, &QTimer::timeout, this, [this] {
    if (state_ == TConnectState::Trying) NodeFailed(QString::number(int(QAbstractSocket::SocketTimeoutError)));
  });
  localhostTimer_ = new QTimer(this);
  localhostTimer_->setSingleShot(true);
  connect(localhostTimer_, &QTimer::timeout, this, [this] {
    if (!localhost_ || localhost_->state() == QAbstractSocket::ConnectedState) return;
    {
      TResourceLockGuard g(lock_);
      localhostLines_.AppendStatus(QStringLiteral("Error code: ") + QString::number(int(QAbstractSocket::SocketTimeoutError)));
      localhostLines_.AppendStatus(QStringLiteral("Error connect to Localhost"));
    }
    DisconnectLocalhost();
    emit LocalhostTextChanged();
  });
}

TSpotMachine::~TSpotMachine() {
  DropNodeSocket();
  if (localhost_) {
    localhost_->disconnect(this);
    localhost_->abort();
    delete localhost_;
  }
}

void TSpotMachine::SetSettings(const TSpotMachineSettings& s) {
  TResourceLockGuard g(lock_);
  settings_ = s;
  const QString reply = s.localhostReply.isEmpty() ? s.call : s.localhostReply;
  localhostLines_.SetPrompts({{s.localhostPrompt.toLatin1(), reply}});
}

void TSpotMachine::SetServers(std::vector<TTelnetServer> servers) { servers_ = std::move(servers); }

void TSpotMachine::SetScript(const std::vector<TScriptLine>& script) {
  std::vector<TLineBuffer::TPrompt> prompts;
  for (const TScriptLine& l : script)
    if (!l.prompt.isEmpty()) prompts.push_back({l.prompt.toLatin1(), l.response});
  TResourceLockGuard g(lock_);
  telnet_.SetPrompts(std::move(prompts));
}

void TSpotMachine::SetState(TConnectState s) {
  if (state_ == s) return;
  state_ = s;
  emit TelnetStateChanged(s);
}

void TSpotMachine::AppendTelnetStatus(const QString& text) {
  {
    TResourceLockGuard g(lock_);
    telnet_.AppendStatus(text);
  }
  emit TextChanged();
}

// ---------------------------------------------------------------- the cluster node

void TSpotMachine::ConnectTelnet() {
  DropNodeSocket();
  toTry_.clear();
  for (const TTelnetServer& s : servers_)
    if (s.use && !s.address.isEmpty()) toTry_.push_back(s);
  if (toTry_.empty()) {
    SetState(TConnectState::Idle);
    emit Message(QStringLiteral("Telnet server not found!"));
    return;
  }
  SetState(TConnectState::Trying);
  TryNextServer();
}

void TSpotMachine::TryNextServer() {
  if (toTry_.empty()) {
    SetState(TConnectState::Idle);
    AppendTelnetStatus(QStringLiteral("Can not find working server!"));
    return;
  }
  const TTelnetServer server = toTry_.front();
  toTry_.erase(toTry_.begin());
  host_ = server.address;
  AppendTelnetStatus(QStringLiteral("Try connect to [") + server.address + QLatin1Char(']'));
  auto* socket = new QTcpSocket(this);
  node_ = socket;
  socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  connect(socket, &QTcpSocket::connected, this, [this, socket] {
    if (socket == node_) NodeConnected();
  });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
    if (socket == node_) NodeFailed(SocketErrorCode(socket));
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (socket == node_) NodeDisconnected();
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    while (socket == node_ && socket->bytesAvailable() > 0) {
      const QByteArray block = socket->read(kReadChunk);
      if (block.isEmpty()) break;
      ReceiveNode(block);
    }
  });
  connectTimer_->start(settings_.connectTimeoutMs);
  socket->connectToHost(server.address, quint16(server.port));
}

void TSpotMachine::NodeConnected() {
  connectTimer_->stop();
  toTry_.clear();
  SetState(TConnectState::Connected);
  AppendTelnetStatus(QStringLiteral("Server of connected : ") + host_);
  if (!settings_.call.isEmpty()) SendLine(settings_.call);
}

void TSpotMachine::NodeFailed(const QString& code) {
  if (state_ == TConnectState::Connected) {
    // A node that closes the connection is a disconnect, not an error.
    if (node_ && node_->error() == QAbstractSocket::RemoteHostClosedError) return;
    AppendTelnetStatus(QStringLiteral("Error code: ") + code);
    AppendTelnetStatus(QStringLiteral("Error connect to ") + host_);
    NodeDisconnected();
    return;
  }
  if (state_ != TConnectState::Trying) return;
  connectTimer_->stop();
  AppendTelnetStatus(QStringLiteral("Error code: ") + code);
  AppendTelnetStatus(QStringLiteral("Error connect to ") + host_);
  DropNodeSocket();
  TryNextServer();
}

void TSpotMachine::NodeDisconnected() {
  if (state_ != TConnectState::Connected) return;
  AppendTelnetStatus(QStringLiteral("Disconnected from server [") + host_ + QLatin1Char(']'));
  DropNodeSocket();
  SetState(TConnectState::Idle);
}

void TSpotMachine::DropNodeSocket() {
  connectTimer_->stop();
  if (!node_) return;
  QTcpSocket* s = node_;
  node_ = nullptr;
  s->disconnect(this);
  s->abort();
  s->deleteLater();
}

void TSpotMachine::DisconnectTelnet() {
  if (state_ == TConnectState::Connected && node_) {
    node_->disconnectFromHost();
    if (node_ && node_->state() == QAbstractSocket::UnconnectedState) NodeDisconnected();
    return;
  }
  toTry_.clear();
  DropNodeSocket();
  SetState(TConnectState::Idle);
}

void TSpotMachine::SendLine(const QString& text) {
  if (state_ != TConnectState::Connected || !node_) return;
  node_->write(text.toLatin1() + "\r\n");
}

void TSpotMachine::SendMacro(const QString& macro) {
  qsizetype i = 0;
  const qsizetype n = macro.size();
  while (i < n) {
    const qsizetype open = macro.indexOf(QLatin1Char('['), i);
    const QString text = macro.mid(i, (open < 0 ? n : open) - i);
    if (!text.trimmed().isEmpty()) SendLine(text);
    if (open < 0) break;
    const qsizetype close = macro.indexOf(QLatin1Char(']'), open + 1);
    // A "[" without a later "]": the rest is an unfinished command and is dropped.
    if (close < 0) break;
    const QString word = macro.mid(open + 1, close - open - 1).trimmed().toUpper();
    if (word == QLatin1String("CONNECT")) {
      ConnectTelnet();
    } else if (word == QLatin1String("DISCONNECT")) {
      DisconnectTelnet();
    } else if (word == QLatin1String("CLEAR")) {
      ClearTelnetText();
    }
    i = close + 1;
  }
}

void TSpotMachine::ReceiveNode(QByteArrayView block) {
  std::vector<std::pair<TClusterData, int>> stored;
  QStringList talk;
  {
    TResourceLockGuard g(lock_);
    spotsAdded_ = false;
    newWwvData_ = false;
    const QString call = settings_.call;
    telnet_.Feed(
        block, [this](const QString& answer) { SendLine(answer); },
        [&](const QString& line) {
          const TClusterLine r = ReadClusterLine(line);
          switch (r.kind) {
            case TClusterLineKind::NodeSpot:
            case TClusterLineKind::ListingSpot: {
              const TDateTime now = NowUtc();
              TDateTime spotTime;
              if (!r.parsed || !SpotDateTime(r.spot.hour, r.spot.minute, now, &spotTime)) break;
              const TDateTime received =
                  r.kind == TClusterLineKind::NodeSpot ? now : std::min(now, spotTime);
              int status = 0;
              if (spots_.Add(r.spot.dxCall, r.spot.spotter, received, r.spot.info, r.spot.freq, spotTime, now,
                             &status)) {
                spotsAdded_ = true;
                stored.emplace_back(r.spot, status);
              }
              break;
            }
            case TClusterLineKind::Announce: AppendCapped(announce_, line, kMaxBufferedLines); break;
            case TClusterLineKind::Wwv:
              solar_ = r.wwv;
              newWwvData_ = true;
              break;
            case TClusterLineKind::Talk:
              AppendCapped(messages_, line, kMaxBufferedLines);
              if (!call.isEmpty() && line.startsWith(call)) talk << line;
              break;
            case TClusterLineKind::Other: break;
          }
        });
  }
  for (const auto& [spot, status] : stored) emit SpotReceived(spot, status);
  for (const QString& line : talk) emit TalkToOperator(line);
  if (!stored.empty()) emit SpotsChanged();
  emit TextChanged();
  if (newWwvData_ && solar_.Valid()) emit SolarNumbersChanged(solar_.sfi, solar_.a, solar_.k);
}

int TSpotMachine::AddSpots(const std::vector<TClusterData>& spots) {
  std::vector<std::pair<TClusterData, int>> stored;
  {
    TResourceLockGuard g(lock_);
    const TDateTime now = NowUtc();
    for (const TClusterData& d : spots) {
      TDateTime spotTime;
      if (!SpotDateTime(d.hour, d.minute, now, &spotTime)) continue;
      int status = 0;
      if (spots_.Add(d.dxCall, d.spotter, std::min(now, spotTime), d.info, d.freq, spotTime, now, &status))
        stored.emplace_back(d, status);
    }
  }
  for (const auto& [spot, status] : stored) emit SpotReceived(spot, status);
  emit SpotsChanged();
  return int(stored.size());
}

// ---------------------------------------------------------------- the local spot server

void TSpotMachine::ConnectLocalhost() {
  if (localhost_) return;
  auto* socket = new QTcpSocket(this);
  localhost_ = socket;
  connect(socket, &QTcpSocket::connected, this, [this] {
    localhostTimer_->stop();
    {
      TResourceLockGuard g(lock_);
      localhostLines_.AppendStatus(QStringLiteral("Connected to Localhost"));
    }
    emit LocalhostTextChanged();
  });
  connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
    if (socket != localhost_ || e == QAbstractSocket::RemoteHostClosedError) return;
    {
      TResourceLockGuard g(lock_);
      localhostLines_.AppendStatus(QStringLiteral("Error code: ") + SocketErrorCode(socket));
      localhostLines_.AppendStatus(QStringLiteral("Error connect to Localhost"));
    }
    DisconnectLocalhost();
    emit LocalhostTextChanged();
  });
  connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
    if (socket != localhost_) return;
    {
      TResourceLockGuard g(lock_);
      localhostLines_.AppendStatus(QStringLiteral("Disconnected from Localhost"));
    }
    DisconnectLocalhost();
    emit LocalhostTextChanged();
  });
  connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
    while (socket == localhost_ && socket->bytesAvailable() > 0) {
      const QByteArray block = socket->read(kReadChunk);
      if (block.isEmpty()) break;
      ReceiveLocalhost(block);
    }
  });
  localhostTimer_->start(settings_.connectTimeoutMs);
  socket->connectToHost(settings_.localhostAddress, quint16(settings_.localhostPort));
}

void TSpotMachine::DisconnectLocalhost() {
  localhostTimer_->stop();
  if (!localhost_) return;
  QTcpSocket* s = localhost_;
  localhost_ = nullptr;
  s->disconnect(this);
  s->abort();
  s->deleteLater();
}

void TSpotMachine::ReceiveLocalhost(QByteArrayView block) {
  std::vector<std::pair<TClusterData, int>> stored;
  {
    TResourceLockGuard g(lock_);
    localhostLines_.Feed(
        block,
        [this](const QString& answer) {
          if (localhost_ && localhost_->state() == QAbstractSocket::ConnectedState)
            localhost_->write(answer.toLatin1() + "\r\n");
        },
        [&](const QString& line) {
          if (line.size() <= 69 || !line.startsWith(QLatin1String("DX de"))) return;
          TClusterData d;
          const TDateTime now = NowUtc();
          TDateTime spotTime;
          if (!ParseNodeSpot(line, &d) || !SpotDateTime(d.hour, d.minute, now, &spotTime)) return;
          if (!settings_.spotSuffix.isEmpty()) d.dxCall += QLatin1Char('-') + settings_.spotSuffix;
          d.spotter = settings_.spotFrom;
          int status = 0;
          if (spots_.Add(d.dxCall, d.spotter, now, d.info, d.freq, spotTime, now, &status))
            stored.emplace_back(d, status);
        });
  }
  for (const auto& [spot, status] : stored) emit SpotReceived(spot, status);
  if (!stored.empty()) emit SpotsChanged();
  emit LocalhostTextChanged();
}

// ---------------------------------------------------------------- buffers

void TSpotMachine::ClearSpots() {
  {
    TResourceLockGuard g(lock_);
    spots_.Clear();
    telnet_.Clear();
    announce_.clear();
    messages_.clear();
  }
  emit SpotsChanged();
  emit TextChanged();
}

void TSpotMachine::ClearTelnetText() {
  {
    TResourceLockGuard g(lock_);
    telnet_.Clear();
  }
  emit TextChanged();
}

QStringList TSpotMachine::TelnetLines() const {
  TResourceLockGuard g(lock_);
  return telnet_.Lines();
}

QStringList TSpotMachine::AnnounceLines() const {
  TResourceLockGuard g(lock_);
  return announce_;
}

QStringList TSpotMachine::MessageLines() const {
  TResourceLockGuard g(lock_);
  return messages_;
}

QStringList TSpotMachine::LocalhostLines() const {
  TResourceLockGuard g(lock_);
  return localhostLines_.Lines();
}

void TSpotMachine::TrimTextBuffers() {
  TResourceLockGuard g(lock_);
  telnet_.KeepNewest(kShownLines);
  if (announce_.size() > kShownLines) announce_.remove(0, announce_.size() - kShownLines);
  if (messages_.size() > kShownLines) messages_.remove(0, messages_.size() - kShownLines);
}

TSolarNumbers TSpotMachine::SolarNumbers() const {
  TResourceLockGuard g(lock_);
  return solar_;
}
