#include "radio/ui/RotorSetupForm.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "radio/ComPort.h"
#include "radio/Rotor.h"
#include "radio/RotorProtocol.h"
#include "radio/RotorTcpLink.h"
#include "radio/ui/SerialFields.h"
#include "radio/ui/SetupRadio.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TRotorSetupForm::TRotorSetupForm(TTvIniFile& ini, bool systemPorts, QWidget* parent)
    : QDialog(parent), ini_(ini), systemPorts_(systemPorts) {
  setObjectName(QStringLiteral("RotorSetupForm"));
  setWindowTitle(QStringLiteral("Rotor Setup"));
  setModal(true);
  QStringList rates;
  for (uint32_t r : kBaudRates) rates << QString::number(r);
  rotor_ = NamedList(this, QStringLiteral("RotorComboBox"), RotorTypeNames());
  port_ = NamedList(this, QStringLiteral("COMPortComboBox"), {}, true);
  port_->setMinimumContentsLength(28);
  port_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  rotctld_ = new QLineEdit(this);
  rotctld_->setObjectName(QStringLiteral("RotctldEdit"));
  rotctld_->setToolTip(QStringLiteral("host:port of a running rotctld"));
  baud_ = NamedList(this, QStringLiteral("BaudRateComboBox"), rates);
  dataBits_ = NamedList(this, QStringLiteral("DataBitsComboBox"),
                   {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  parity_ = NamedList(this, QStringLiteral("ParityComboBox"),
                 {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                  QStringLiteral("Space")});
  stopBits_ =
      NamedList(this, QStringLiteral("StopBitsComboBox"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
  dtr_ = new QCheckBox(QStringLiteral("Set DTR high"), this);
  dtr_->setObjectName(QStringLiteral("DTRCheckBox"));
  rts_ = new QCheckBox(QStringLiteral("Set RTS high"), this);
  rts_->setObjectName(QStringLiteral("RTSCheckBox"));
  correction_ = new QSpinBox(this);
  correction_->setObjectName(QStringLiteral("CorrectionSpinEdit"));
  correction_->setRange(-359, 359);
  correction_->setSuffix(QStringLiteral("°"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Rotor:"), rotor_);
  form->addRow(QStringLiteral("Com port"), port_);
  form->addRow(QStringLiteral("rotctld host:port"), rotctld_);
  form->addRow(QStringLiteral("Baud rate"), baud_);
  form->addRow(QStringLiteral("DataBits"), dataBits_);
  form->addRow(QStringLiteral("Parity"), parity_);
  form->addRow(QStringLiteral("StopBits"), stopBits_);
  form->addRow(dtr_);
  form->addRow(rts_);
  form->addRow(QStringLiteral("Rotor correction"), correction_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TRotorSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TRotorSetupForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(rotor_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
  Show(TRotorSettings::Load(ini_));
}

void TRotorSetupForm::Show(const TRotorSettings& s) {
  int type = rotor_->findText(s.Rotor);
  rotor_->setCurrentIndex(type < 0 ? 0 : type);
  port_->addItems(SetupPortChoices(s.COMPort, systemPorts_));
  port_->setCurrentText(s.COMPort);
  rotctld_->setText(s.Rotctld);
  ShowIndex(baud_, s.BaudRate);
  ShowIndex(dataBits_, s.ByteSize);
  ShowIndex(parity_, s.Parity);
  ShowIndex(stopBits_, s.StopBits);
  dtr_->setChecked(s.DTRControl);
  rts_->setChecked(s.RTSControl);
  correction_->setValue(s.Correction);
  UpdateEnabled();
}

void TRotorSetupForm::UpdateEnabled() {
  const auto protocol = MakeRotorProtocol(rotor_->currentText());
  const bool network = protocol && protocol->Networked();
  const bool serial = protocol && !network;
  for (QWidget* w : {static_cast<QWidget*>(port_), static_cast<QWidget*>(baud_), static_cast<QWidget*>(dataBits_),
                     static_cast<QWidget*>(parity_), static_cast<QWidget*>(stopBits_), static_cast<QWidget*>(dtr_),
                     static_cast<QWidget*>(rts_)})
    w->setEnabled(serial);
  rotctld_->setEnabled(network);
  correction_->setEnabled(protocol != nullptr);
}

TRotorSettings TRotorSetupForm::Settings() const {
  TRotorSettings s;
  s.Rotor = rotor_->currentText();
  s.COMPort = port_->currentText().trimmed();
  s.Rotctld = rotctld_->text().trimmed();
  s.BaudRate = static_cast<uint8_t>(std::max(baud_->currentIndex(), 0));
  s.ByteSize = static_cast<uint8_t>(std::max(dataBits_->currentIndex(), 0));
  s.Parity = static_cast<uint8_t>(std::max(parity_->currentIndex(), 0));
  s.StopBits = static_cast<uint8_t>(std::max(stopBits_->currentIndex(), 0));
  s.DTRControl = dtr_->isChecked();
  s.RTSControl = rts_->isChecked();
  s.Correction = correction_->value();
  return s;
}

void TRotorSetupForm::accept() {
  const TRotorSettings s = Settings();
  QString host;
  uint16_t port = 0;
  if (s.Rotor == kRotorRotctld && !ParseHostPort(s.Rotctld, &host, &port)) {
    ShowMessage(QStringLiteral("Please, enter the rotctld address as host:port."), QStringLiteral("Error"));
    return;
  }
  s.Save(ini_);
  ini_.Flush();
  QDialog::accept();
}

void RunRotorSetup(TRotor& rotor, bool systemPorts, QWidget* parent, const std::function<void(QDialog*)>& prepare) {
  {
    TTvIniFile ini(DataPath(RotorSettingsFileName()), false);
    TRotorSetupForm form(ini, systemPorts, parent);
    if (prepare) prepare(&form);
    form.exec();
  }
  rotor.ConnectRotor();
}
