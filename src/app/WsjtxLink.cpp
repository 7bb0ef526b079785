/*
 * Connects the UDP listener's signals to handlers that feed the log and the windows. Contacts go
 * through OnContact, either straight to LogContact or out through ConfirmContact, then queue in
 * waiting_ for LogWaiting, which the one-second timer calls again while the logger answers Busy.
 * Heartbeats and statuses set peer_ and lastHeartbeatMs_, and the same timer's CheckPeer drops a
 * silent peer. Status messages keep dialHz_ and mode_, which OnDecode uses to find the band of
 * decoded calls. Here only Apply starts the listener and the timer, so nothing is heard before it
 * runs.
 */
#include "app/WsjtxLink.h"

#include "app/LogContext.h"
#include "exchange/AdifSettings.h"
#include "exchange/WsjtxListener.h"
#include "exchange/WsjtxLogger.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "radio/TrxData.h"

#include <QTimer>

// The logger receives the context's data module, band plan, countries and statistics here. The
// country source is also given as a callback, so the logger can ask the context again rather than
// rely only on the value put in env.
TWsjtxLink::TWsjtxLink(TLogContext& context, QObject* parent)
    : QObject(parent), context_(context), listener_(std::make_unique<TWsjtxListener>()) {
  TImportEnvironment env;
  env.dataMod = &context_.DataMod();
  env.plan = &context_.BandMode();
  env.countries = context_.Countries();
  env.statistics = &context_.Statistics();
  // Calls are rated by the same CallStatus that OnDecode uses, against the context's status data
  // at the time of each call.
  logger_ = std::make_unique<TWsjtxLogger>(env, [this](const QString& call, const QString& band, const QString& mode) {
    return CallStatus(context_.StatusContext(), call, band, mode);
  });
  logger_->SetCountrySource([this] { return context_.Countries(); });
  connect(listener_.get(), &TWsjtxListener::Contact, this,
          [this](const QString&, const TWsjtxContact& c) { OnContact(c); });
  connect(listener_.get(), &TWsjtxListener::Heartbeat, this,
          [this](const QString& id, const wsjtx::THeartbeat&) { OnHeartbeat(id); });
  connect(listener_.get(), &TWsjtxListener::Status, this, [this](const QString& id, const wsjtx::TStatus& s) {
    OnHeartbeat(id);  // a status shows the peer as well as a heartbeat does
    OnStatus(id, s.dialFrequency, s.mode);
  });
  connect(listener_.get(), &TWsjtxListener::Decode, this,
          [this](const QString&, const wsjtx::TDecode& d) { OnDecode(d.message, d.snr, d.mode); });
  // A close after the timeout or an earlier close has already cleared peer_ emits nothing, so the
  // peer is reported gone once.
  connect(listener_.get(), &TWsjtxListener::Closed, this, [this](const QString& id) {
    if (peer_.isEmpty()) return;
    peer_.clear();
    emit PeerChanged(id, false);
  });
  connect(listener_.get(), &TWsjtxListener::Dropped, this,
          [this](const QString& reason) { emit Message(QStringLiteral("WSJT-X: ") + reason, false); });
  // The timer is a Qt child of this object. Each tick first retries waiting contacts, then checks
  // the age of the last heartbeat.
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] {
    LogWaiting();
    CheckPeer();
  });
}

TWsjtxLink::~TWsjtxLink() = default;

// The comparison includes the listener's actual state, so a listener that failed to start is
// retried even with unchanged settings. The settings are stored before the early return, so fields
// outside the comparison, such as auto-logging and announcing, take effect without a restart.
bool TWsjtxLink::Apply(const TWsjtxSettings& settings) {
  const bool same = settings.enabled == settings_.enabled && settings.address == settings_.address &&
                    settings.port == settings_.port && Listening() == settings.enabled;
  settings_ = settings;
  if (same) return true;
  // Any change stops the listener and the timer and forgets the peer, emitting PeerChanged(false)
  // for a known one, before listening again.
  listener_->Stop();
  timer_->stop();
  if (!peer_.isEmpty()) emit PeerChanged(peer_, false);
  peer_.clear();
  if (!settings_.enabled) return true;
  const QHostAddress address(settings_.address);
  // This text is reported when the address does not parse, because the || skips Start then; a
  // failing Start can put its own text in its place.
  QString error = QStringLiteral("not an address");
  if (address.isNull() || !listener_->Start(address, quint16(settings_.port), &error)) {
    emit Message(QStringLiteral("WSJT-X: can not listen on ") + settings_.address + QLatin1Char(':') +
                     QString::number(settings_.port) + QStringLiteral(": ") + error,
                 true);
    return false;
  }
  timer_->start();
  // The port shown is the one the listener reports, not the configured one.
  emit Message(QStringLiteral("WSJT-X: listening on ") + settings_.address + QLatin1Char(':') +
                   QString::number(listener_->Port()),
               false);
  return true;
}

bool TWsjtxLink::Listening() const { return listener_->Listening(); }

quint16 TWsjtxLink::Port() const { return listener_->Port(); }

// With auto-logging off, the contact only goes to the window; it reaches the log only if the
// window later calls LogContact.
void TWsjtxLink::OnContact(const TWsjtxContact& contact) {
  if (settings_.autoLog) {
    LogContact(contact);
  } else {
    emit ConfirmContact(contact);
  }
}

// New contacts join the back and the whole queue is tried, so a contact never overtakes one that
// is already waiting.
void TWsjtxLink::LogContact(const TWsjtxContact& contact) {
  waiting_.push_back(contact);
  LogWaiting();
}

// A Busy result returns with the contact still at the front, so the next tick tries the same one.
// Every other outcome, Bad and NoLog included, reports and removes the contact, so it is not
// retried.
void TWsjtxLink::LogWaiting() {
  while (!waiting_.empty()) {
    const TWsjtxContact& contact = waiting_.front();
    const TWsjtxLogResult r = logger_->Log(contact);
    const QString what = r.call + QLatin1Char(' ') + r.date.toString(Qt::ISODate) + QLatin1Char(' ') +
                         r.time.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + r.band + QLatin1Char(' ') +
                         r.mode;
    switch (r.outcome) {
      case TWsjtxLogResult::Busy:
        return;  // the edit ends first; the timer tries again
      case TWsjtxLogResult::Logged:
        emit Message(QStringLiteral("WSJT-X: logged ") + what, false);
        emit ContactLogged(r.call);
        break;
      case TWsjtxLogResult::Merged:
        emit Message(QStringLiteral("WSJT-X: completed ") + what, false);
        break;
      case TWsjtxLogResult::Bad:
        emit Message(QStringLiteral("WSJT-X: bad record, kept in BadRecords.adi: ") +
                         QString::fromUtf8(contact.text).trimmed(),
                     true);
        break;
      case TWsjtxLogResult::NoLog:
        emit Message(QStringLiteral("WSJT-X: no log is open for ") + r.call, true);
        break;
    }
    // Popping only after the switch keeps the reference `contact` valid for the Bad message, which
    // quotes its raw text.
    waiting_.pop_front();
  }
}

// Every heartbeat or status refreshes the time CheckPeer measures from; only a new sender id emits
// PeerChanged and the connected message.
void TWsjtxLink::OnHeartbeat(const QString& id) {
  lastHeartbeatMs_ = QDateTime::currentMSecsSinceEpoch();
  if (peer_ == id) return;
  peer_ = id;
  emit PeerChanged(id, true);
  emit Message(QStringLiteral("WSJT-X: connected to ") + id, false);
}

// Example: last heartbeat at 100000 ms, now 140000. The difference of 40000 is not below
// kPeerTimeoutMs, so the peer is dropped. peer_ is cleared before the signal, so a handler reading
// Peer() already sees it gone.
void TWsjtxLink::CheckPeer() {
  if (peer_.isEmpty() || QDateTime::currentMSecsSinceEpoch() - lastHeartbeatMs_ < kPeerTimeoutMs) return;
  const QString id = peer_;
  peer_.clear();
  emit PeerChanged(id, false);
}

// A new dial frequency or mode starts a new set of announced calls, so a call can be announced
// again on another band or mode.
void TWsjtxLink::OnStatus(const QString&, quint64 dialHz, const QString& mode) {
  if (dialHz != dialHz_ || mode != mode_) announced_.clear();
  dialHz_ = dialHz;
  mode_ = mode;
  // With CAT the radio itself reports; the sender's report counts only without it.
  TTrxData* trx = context_.Trx();
  if (!trx || trx->CatType() != TTrxData::CatNone) return;
  if (!mode.isEmpty() && mode != trx->ModeName()) trx->SetModeName(mode);
  // Only 1 Hz up to 4294967295 Hz is passed on; 0 or a larger value leaves the radio's frequency
  // alone.
  if (dialHz > 0 && dialHz <= 0xFFFFFFFFull && dialHz != trx->Freq()) trx->SetFrequency(qint64(dialHz));
}

// Nothing is announced before a Status has set a dial frequency, since the band comes from it.
void TWsjtxLink::OnDecode(const QString& message, int snr, const QString&) {
  if (!settings_.announceNew || dialHz_ == 0) return;
  const QString call = DecodedCall(message);
  if (call.isEmpty() || announced_.contains(call)) return;
  // The dial frequency is converted to MHz for the band plan: 14074000 Hz becomes 14.074.
  const QString band = context_.BandMode().BandOfFreq(double(dialHz_) / 1e6);
  const int status = CallStatus(context_.StatusContext(), call, band, mode_);
  // Only calls without the error flag and with new country, band or mode are announced. Others are
  // not added to announced_, so they are rated again at their next decode.
  if (status & wsError) return;
  if (!(status & (wsNewCountry | wsNewBand | wsNewMode))) return;
  announced_ << call;
  emit Message(QStringLiteral("WSJT-X: ") + call + QLatin1Char(' ') + QString::number(snr) + QStringLiteral(" dB ") +
                   band + QLatin1Char(' ') + mode_ + QStringLiteral(": ") + StatusWords(status),
               true);
}
