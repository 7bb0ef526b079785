#include "radio/ui/RigctldSetupForm.h"

#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QSpinBox* Spin(QWidget* parent, const QString& name, int min, int max, int step, int value) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setValue(value);
  return s;
}
}  // namespace

TRigctldSetupForm::TRigctldSetupForm(TTvIniFile& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("RigctldSetupForm"));
  setWindowTitle(QStringLiteral("rigctld setup"));
  auto* tabs = new QTabWidget(this);
  for (int radio = 1; radio <= 2; ++radio)
    tabs->addTab(BuildPage(radio, pages_[static_cast<size_t>(radio - 1)]), QStringLiteral("Radio %1").arg(radio));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TRigctldSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TRigctldSetupForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

QWidget* TRigctldSetupForm::BuildPage(int radio, TPage& p) {
  const TRigctldSettings s = ReadRigctldSettings(main_, radio);
  auto* page = new QWidget(this);
  const QString n = QString::number(radio);
  p.use = new QCheckBox(QStringLiteral("Use this radio"), page);
  p.use->setObjectName(QStringLiteral("Use") + n);
  p.use->setChecked(s.use);
  p.host = new QLineEdit(s.host, page);
  p.host->setObjectName(QStringLiteral("Host") + n);
  p.port = Spin(page, QStringLiteral("Port") + n, 1, 65535, 1, s.port);
  p.start = new QCheckBox(QStringLiteral("Start rigctld with Tovak"), page);
  p.start->setObjectName(QStringLiteral("StartDaemon") + n);
  p.start->setChecked(s.startDaemon);
  p.model = Spin(page, QStringLiteral("Model") + n, 1, 999999, 1, s.model);
  p.model->setToolTip(QStringLiteral("hamlib rig model number (rigctl -l lists them); 1 is the dummy radio"));
  p.device = new QLineEdit(s.device, page);
  p.device->setObjectName(QStringLiteral("Device") + n);
  p.device->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  p.speed = new QComboBox(page);
  p.speed->setObjectName(QStringLiteral("Speed") + n);
  p.speed->addItem(QStringLiteral("Default"), 0);
  for (int rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) p.speed->addItem(QString::number(rate), rate);
  p.speed->setCurrentIndex(std::max(0, p.speed->findData(s.speed)));
  p.ptt = new QCheckBox(QStringLiteral("PTT through CAT"), page);
  p.ptt->setObjectName(QStringLiteral("PttByCat") + n);
  p.ptt->setChecked(s.pttByCat);
  p.poll = Spin(page, QStringLiteral("PollInterval") + n, 20, 5000, 10, s.pollInterval);
  p.timeout = Spin(page, QStringLiteral("Timeout") + n, 100, 30000, 100, s.timeout);
  auto enableStart = [p] {
    for (QWidget* w : std::initializer_list<QWidget*>{p.model, p.device, p.speed, p.ptt}) w->setEnabled(p.start->isChecked());
  };
  connect(p.start, &QCheckBox::toggled, page, enableStart);
  enableStart();

  auto* form = new QFormLayout(page);
  form->addRow(p.use);
  form->addRow(QStringLiteral("Host:"), p.host);
  form->addRow(QStringLiteral("Port:"), p.port);
  form->addRow(QStringLiteral("Polling int., ms."), p.poll);
  form->addRow(QStringLiteral("Timeout, ms."), p.timeout);
  form->addRow(p.start);
  form->addRow(QStringLiteral("Rig model:"), p.model);
  form->addRow(QStringLiteral("Device:"), p.device);
  form->addRow(QStringLiteral("Speed:"), p.speed);
  form->addRow(p.ptt);
  return page;
}

TRigctldSettings TRigctldSetupForm::Page(int radio) const {
  const TPage& p = pages_[radio == 2 ? 1 : 0];
  TRigctldSettings s;
  s.use = p.use->isChecked();
  s.host = p.host->text().trimmed().isEmpty() ? s.host : p.host->text().trimmed();
  s.port = p.port->value();
  s.startDaemon = p.start->isChecked();
  s.model = p.model->value();
  s.device = p.device->text().trimmed();
  s.speed = p.speed->currentData().toInt();
  s.pttByCat = p.ptt->isChecked();
  s.pollInterval = p.poll->value();
  s.timeout = p.timeout->value();
  return s;
}

void TRigctldSetupForm::accept() {
  for (int radio = 1; radio <= 2; ++radio) WriteRigctldSettings(main_, radio, Page(radio));
  QDialog::accept();
}
