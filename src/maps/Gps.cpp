#include "maps/Gps.h"

#include "maps/GpsdReport.h"
#include "radio/ComPort.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
// gpsd's sky reports grow with the satellites in view; none comes near this.
constexpr qsizetype kMaxGpsdLine = 64 * 1024;
}  // namespace

TGPS::TGPS(QObject* parent) : QObject(parent), watchdog_(new QTimer(this)) {
  watchdog_->setSingleShot(true);
  watchdog_->setInterval(kWatchdogMs);
  connect(watchdog_, &QTimer::timeout, this, &TGPS::ConnectionLost);
  lines_.OnSentence = [this](QByteArrayView sentence) { Handle(ProcessNmeaSentence(sentence, data_)); };
}

TGPS::~TGPS() { Close(); }

bool TGPS::Open(const TGpsSettings& settings) {
  Close();
  data_ = TGpsData{};
  if (settings.port.compare(QLatin1String(kGpsdPortName), Qt::CaseInsensitive) == 0) {
    gpsd_ = new QTcpSocket(this);
    gpsdBuffer_.clear();
    connect(gpsd_, &QTcpSocket::connected, this, [this] { gpsd_->write(GpsdWatchCommand()); });
    connect(gpsd_, &QTcpSocket::readyRead, this, &TGPS::ReadGpsd);
    connect(gpsd_, &QTcpSocket::errorOccurred, this, [this] {
      if (!gpsd_) return;
      data_.lastError = QStringLiteral("gpsd: ") + gpsd_->errorString();
      emit ErrorOccurred(data_.lastError);
    });
    gpsd_->connectToHost(gpsdHost_, gpsdPort_);
    watchdog_->start();
    return true;
  }
  auto port = std::make_unique<TComPort>();
  port->SetPort(settings.port);
  port->SetBaudRate(uint8_t(settings.baudRateIndex));
  port->SetByteSize(uint8_t(settings.dataBitsIndex));
  port->SetParity(uint8_t(settings.parityIndex));
  port->SetStopBits(uint8_t(settings.stopBitsIndex));
  port->SetDTRControl(uint8_t(settings.dtrControlIndex));
  port->SetRTSControl(uint8_t(settings.rtsControlIndex));
  port->OnRxChar = [this](int count) { ReadSerial(count); };
  port->OnLost = [this] { emit ConnectionLost(); };
  if (!port->Open(true)) return false;
  port_ = std::move(port);
  watchdog_->start();
  return true;
}

void TGPS::Close() {
  watchdog_->stop();
  if (port_) {
    port_->Close();
    port_.reset();
  }
  if (gpsd_) {
    QTcpSocket* socket = gpsd_;
    gpsd_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

bool TGPS::Connected() const {
  return (port_ && port_->Connected()) || (gpsd_ && gpsd_->state() == QAbstractSocket::ConnectedState);
}

void TGPS::Feed(QByteArrayView bytes) { lines_.Feed(bytes); }

void TGPS::FeedGpsdLine(QByteArrayView line) { Handle(ProcessGpsdReport(line, data_)); }

void TGPS::SetWatchdogInterval(int ms) { watchdog_->setInterval(ms); }

void TGPS::SetGpsdAddress(const QString& host, quint16 port) {
  gpsdHost_ = host;
  gpsdPort_ = port;
}

void TGPS::Handle(const TGpsEvent& event) {
  if (!event.processed) return;
  if (port_ || gpsd_) watchdog_->start();
  if (event.error) emit ErrorOccurred(data_.lastError);
  if (event.fixLost) emit FixLost();
  if (event.validFix) emit ValidFix();
}

void TGPS::ReadSerial(int count) {
  if (!port_ || count <= 0) return;
  QByteArray bytes(count, Qt::Uninitialized);
  const int got = port_->Read(bytes.data(), count);
  if (got > 0) Feed(QByteArrayView(bytes.constData(), got));
}

void TGPS::ReadGpsd() {
  if (!gpsd_) return;
  gpsdBuffer_.append(gpsd_->readAll());
  for (;;) {
    const qsizetype end = gpsdBuffer_.indexOf('\n');
    if (end < 0) break;
    const QByteArray line = gpsdBuffer_.left(end).trimmed();
    gpsdBuffer_.remove(0, end + 1);
    if (!line.isEmpty()) FeedGpsdLine(line);
    if (!gpsd_) return;  // closed by a handler
  }
  if (gpsdBuffer_.size() > kMaxGpsdLine) gpsdBuffer_.clear();
}
