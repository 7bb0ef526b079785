#include "radio/ui/SetupRadioForm.h"

#include "radio/ComPort.h"
#include "radio/RigCommands.h"
#include "radio/ui/SerialFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QSpinBox* Spin(QWidget* parent, const QString& name, int max) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(100, max);
  spin->setSingleStep(100);
  return spin;
}
}  // namespace

TSetupRadioForm::TSetupRadioForm(TRadioSetupTarget& target, const TSetupRadioOptions& options, QWidget* parent)
    : QDialog(parent), target_(target), options_(options) {
  setObjectName(QStringLiteral("SetupRadioForm"));
  setWindowTitle(QStringLiteral("Setup Radio"));
  setModal(true);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("Pages"));
  for (int rig = 1; rig <= 2; ++rig) {
    TPageControls& c = controls_[static_cast<size_t>(rig - 1)];
    pages_->addTab(BuildPage(rig, c), QStringLiteral("RIG %1").arg(rig));
    Show(target_.Settings(rig), c);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TSetupRadioForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TSetupRadioForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
}

QWidget* TSetupRadioForm::BuildPage(int rig, TPageControls& c) {
  auto* page = new QWidget(this);
  const QString n = QString::number(rig);
  QStringList rates;
  for (uint32_t r : kBaudRates) rates << QString::number(r);
  c.radio = NamedList(page, QStringLiteral("Radio") + n, RigNames());
  c.port = NamedList(page, QStringLiteral("Port") + n, {}, true);
  // Device paths are long ("/dev/serial/by-id/usb-..."): room for a useful part
  // of one.
  c.port->setMinimumContentsLength(28);
  c.port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c.baud = NamedList(page, QStringLiteral("BaudRate") + n, rates, true);
  c.dataBits = NamedList(page, QStringLiteral("DataBits") + n,
                    {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  c.parity = NamedList(page, QStringLiteral("Parity") + n,
                  {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                   QStringLiteral("Space")});
  c.stopBits =
      NamedList(page, QStringLiteral("StopBits") + n, {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
  c.dtr = NamedList(page, QStringLiteral("DTRControl") + n,
               {QStringLiteral("Disable"), QStringLiteral("Enable"), QStringLiteral("Handshake")});
  c.rts = NamedList(
      page, QStringLiteral("RTSControl") + n,
      {QStringLiteral("Disable"), QStringLiteral("Enable"), QStringLiteral("Handshake"), QStringLiteral("Toggle")});
  c.poll = Spin(page, QStringLiteral("PollInterval") + n, rig == 1 ? 5000 : options_.page2MaxPoll);
  c.timeout = Spin(page, QStringLiteral("Timeout") + n, 5000);
  c.debug = new QCheckBox(QStringLiteral("Set debug mode"), page);
  c.debug->setObjectName(QStringLiteral("Debug") + n);

  auto* form = new QFormLayout(page);
  form->addRow(QStringLiteral("Tranceiver:"), c.radio);
  form->addRow(QStringLiteral("Port:"), c.port);
  form->addRow(QStringLiteral("BaudRate:"), c.baud);
  form->addRow(QStringLiteral("Data bits:"), c.dataBits);
  form->addRow(QStringLiteral("Parity:"), c.parity);
  form->addRow(QStringLiteral("Stop bits:"), c.stopBits);
  form->addRow(QStringLiteral("DTR control:"), c.dtr);
  form->addRow(QStringLiteral("RTS control:"), c.rts);
  form->addRow(QStringLiteral("Polling int., ms."), c.poll);
  form->addRow(QStringLiteral("Timeout, ms."), c.timeout);
  form->addRow(c.debug);
  return page;
}

void TSetupRadioForm::Show(const TRigSettings& s, TPageControls& c) {
  ShowText(c.radio, s.Radio);
  c.port->addItems(SetupPortChoices(s.COMPort, options_.systemPorts));
  ShowText(c.port, s.COMPort);
  c.baud->setCurrentIndex(s.BaudRate < kBaudRateCount ? s.BaudRate : 6);
  ShowIndex(c.dataBits, s.ByteSize);
  ShowIndex(c.parity, s.Parity);
  ShowIndex(c.stopBits, s.StopBits);
  ShowIndex(c.dtr, s.DTRControl);
  ShowIndex(c.rts, s.RTSControl);
  c.poll->setValue(static_cast<int>(std::min<uint32_t>(s.PollInterval, 1u << 30)));
  c.timeout->setValue(static_cast<int>(std::min<uint32_t>(s.Timeout, 1u << 30)));
  c.debug->setChecked(false);
}

TSetupRadioPage TSetupRadioForm::Page(int rig) const {
  const TPageControls& c = controls_[rig == 2 ? 1 : 0];
  TSetupRadioPage page;
  TRigSettings& s = page.settings;
  s.Radio = c.radio->currentText();
  s.COMPort = c.port->currentText().trimmed();
  s.BaudRate = static_cast<uint8_t>(std::max(c.baud->currentIndex(), 0));
  s.ByteSize = static_cast<uint8_t>(c.dataBits->currentIndex());
  s.Parity = static_cast<uint8_t>(c.parity->currentIndex());
  s.StopBits = static_cast<uint8_t>(c.stopBits->currentIndex());
  s.DTRControl = static_cast<uint8_t>(c.dtr->currentIndex());
  s.RTSControl = static_cast<uint8_t>(c.rts->currentIndex());
  s.PollInterval = static_cast<uint32_t>(c.poll->value());
  s.Timeout = static_cast<uint32_t>(c.timeout->value());
  page.baudText = c.baud->currentText();
  page.debug = c.debug->isChecked();
  return page;
}

void TSetupRadioForm::accept() {
  if (ApplySetupRadio(target_, {Page(1), Page(2)}, options_)) QDialog::accept();
}
