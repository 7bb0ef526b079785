#include "maps/ui/GpsSettingForm.h"

#include "common/Messages.h"
#include "radio/SerialPorts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace {
QComboBox* Box(QWidget* parent, const char* name, const QStringList& items, int index) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  box->setCurrentIndex(index >= 0 && index < items.size() ? index : 0);
  return box;
}
}  // namespace

TGPSSettingForm::TGPSSettingForm(const TGpsSettings& s, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GPSSettingForm"));
  setWindowTitle(QStringLiteral("GPS setup"));
  port_ = new QComboBox(this);
  port_->setObjectName(QStringLiteral("PortComboBox"));
  port_->setEditable(true);
  QStringList ports = SerialPortChoices(s.port);
  ports.removeAll(QString::fromLatin1(kGpsdPortName));
  ports << QString::fromLatin1(kGpsdPortName);
  port_->addItems(ports);
  port_->setCurrentText(s.port);
  baud_ = Box(this, "BaudRateComboBox", GpsBaudRateTexts(), s.baudRateIndex);
  dataBits_ = Box(this, "DataBitsComboBox", {"5", "6", "7", "8"}, s.dataBitsIndex);
  parity_ = Box(this, "ParityComboBox", {"None", "Odd", "Even", "Mark", "Space"}, s.parityIndex);
  stopBits_ = Box(this, "StopBitsComboBox", {"1", "1.5", "2"}, s.stopBitsIndex);
  dtr_ = Box(this, "DTRControlComboBox", {"Disable", "Enable", "Handshake"}, s.dtrControlIndex);
  rts_ = Box(this, "RTSControlComboBox", {"Disable", "Enable", "Handshake", "Toggle"}, s.rtsControlIndex);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Port:"), port_);
  form->addRow(QStringLiteral("BaudRate:"), baud_);
  form->addRow(QStringLiteral("Data bits:"), dataBits_);
  form->addRow(QStringLiteral("Parity:"), parity_);
  form->addRow(QStringLiteral("Stop bits:"), stopBits_);
  form->addRow(QStringLiteral("DTR control:"), dtr_);
  form->addRow(QStringLiteral("RTS control:"), rts_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TGPSSettingForm::OkClick);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

TGpsSettings TGPSSettingForm::Settings() const {
  TGpsSettings s;
  s.port = port_->currentText().trimmed();
  s.baudRateIndex = baud_->currentIndex();
  s.dataBitsIndex = dataBits_->currentIndex();
  s.parityIndex = parity_->currentIndex();
  s.stopBitsIndex = stopBits_->currentIndex();
  s.dtrControlIndex = dtr_->currentIndex();
  s.rtsControlIndex = rts_->currentIndex();
  return s;
}

void TGPSSettingForm::OkClick() {
  if (port_->currentText().trimmed().isEmpty()) {
    ShowMessage(QStringLiteral("Please, enter a valid port name."), QStringLiteral("Error"));
    return;
  }
  bool ok = false;
  const int rate = baud_->currentText().trimmed().toInt(&ok);
  if (!ok || rate < 110 || rate > 256000) {
    ShowMessage(QStringLiteral("Please, enter a valid baud rate."), QStringLiteral("Error"));
    return;
  }
  accept();
}
