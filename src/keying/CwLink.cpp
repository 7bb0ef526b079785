#include "keying/CwLink.h"

#include "keying/ComPortLines.h"
#include "keying/CwDaemonKeyer.h"
#include "keying/CwDaemonReply.h"
#include "keying/LineKeyer.h"
#include "keying/WinKey2.h"
#include "qso/QsoEntry.h"
#include "radio/ComPort.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"

TMacroValues MacroValuesFrom(const TTvIniFile* main, const TQsoEntry* entry) {
  TMacroValues v;
  if (main) {
    v.myCall = main->ReadString(QStringLiteral("MainSetup"), QStringLiteral("Call"), QString());
    v.myName = main->ReadString(QStringLiteral("MainSetup"), QStringLiteral("Name"), QString());
    v.myQth = main->ReadString(QStringLiteral("MainSetup"), QStringLiteral("QTH"), QString());
  }
  if (entry) {
    v.call = entry->Field(TQsoEntry::kCall).text;
    for (int i = 0; i < entry->FieldCount(); ++i) {
      if (i == TQsoEntry::kCall || i == TQsoEntry::kNextCall || !entry->FieldVisible(i)) continue;
      const TEntryField& f = entry->Field(i);
      const QString name = LogFieldName(f.tag);
      if (!name.isEmpty()) v.fields.push_back({name.toUpper(), f.text});
    }
  }
  return v;
}

TCwLink::TCwLink(TTvIniFile* main, TTvIniFile* keyer, TTrxData* trx, const TQsoEntry* entry, QObject* parent)
    : QObject(parent), main_(main), keyerIni_(keyer), trx_(trx), entry_(entry), macros_(keyer), sender_(&macros_) {
  sender_.Hooks.macroValues = [this] { return MacroValuesFrom(main_, entry_); };
  sender_.Hooks.setTx = [this](bool on) {
    if (trx_) trx_->SetTx(on);
  };
  sender_.Hooks.modeNameForLog = [this] { return trx_ ? trx_->ModeNameForLog() : QString(); };
  sender_.Hooks.setModeName = [this](const QString& name) {
    if (trx_) trx_->SetModeName(name);
  };
  if (keyerIni_) sender_.SetValues(ReadCwWindowValues(*keyerIni_));
}

TCwLink::~TCwLink() { Stop(); }

void TCwLink::Report(const QString& text) { emit Message(text); }

void TCwLink::Start() {
  Stop();
  started_ = true;
  settings_ = main_ ? ReadCwPttSettings(*main_) : TCwPttSettings{};
  sender_.SetPttViaCat(settings_.pttViaCat);

  switch (settings_.portType) {
    case kPortWinKey2: {
      winKey_ = std::make_unique<TWinKey2>();
      winKey_->Open(main_ ? ReadWinKeySettings(*main_) : TWinKeySettings{});
      break;
    }
    case kPortCom: {
      auto lines = std::make_unique<TComPortLines>(settings_.port, settings_.cw, settings_.ptt);
      TComPort* port = lines->Port();
      if (!lines->Opened()) Report(QStringLiteral("CW: can not open port ") + settings_.port);
      auto keyer = std::make_unique<TLineKeyer>(std::move(lines));
      if (port) {
        TLineKeyer* k = keyer.get();
        port->OnLost = [k] { k->PortLost(); };
      }
      keyer_ = std::move(keyer);
      break;
    }
    case kPortRadio: {
      TComPort* cat = trx_ ? trx_->CatPortHandle() : nullptr;
      if (!cat && trx_ && trx_->CatType() == TTrxData::CatRigctld)
        Report(QStringLiteral("CW: rigctld gives no access to the radio's port lines; use cwdaemon"));
      keyer_ = std::make_unique<TLineKeyer>(std::make_unique<TComPortLines>(cat, settings_.cw, settings_.ptt));
      break;
    }
    case kPortCwDaemon: {
      QString host;
      uint16_t port = 0;
      if (!ParseCwDaemonAddress(settings_.port, &host, &port)) {
        Report(QStringLiteral("CW: bad cwdaemon address ") + settings_.port);
        break;
      }
      keyer_ = std::make_unique<TCwDaemonKeyer>(host, port);
      break;
    }
    case kPortLpt:
    case kPortLptSpecial:
      Report(QStringLiteral("Not available on this platform"));
      break;
    default:
      break;
  }
  if (keyer_) {
    TKeyer* k = keyer_.get();
    connect(k, &TKeyer::MessageRaised, this, [this, k] { Report(k->LastMessage()); });
    keyer_->StartServer();
  }
  sender_.SetKeyer(keyer_.get());
  sender_.SetWinKey(winKey_.get());
  emit Rebuilt();
}

void TCwLink::Stop() {
  if (!started_) return;
  started_ = false;
  if (sender_.Tuning()) sender_.Tune();
  sender_.EndTransmission();
  sender_.SetKeyer(nullptr);
  sender_.SetWinKey(nullptr);
  if (keyer_) {
    keyer_->EndCw();
    keyer_->StopServer();
    keyer_.reset();
  }
  winKey_.reset();
}

void TCwLink::StartSend() {
  if (!sender_.Transmitting()) sender_.BeginTransmission(sender_.Values().txDelay);
}
void TCwLink::StopSend() { sender_.EndTransmission(); }
void TCwLink::PttOn() { sender_.PttOnly(sender_.Values().txDelay); }
void TCwLink::PttOff() { sender_.PttRelease(); }

void TCwLink::SaveValues() {
  // Unchanged values are not written, so a settings file that would hold only defaults is
  // never created.
  if (keyerIni_ && ReadCwWindowValues(*keyerIni_) != sender_.Values()) WriteCwWindowValues(*keyerIni_, sender_.Values());
}
