#include "keying/ui/WinKey2SetupForm.h"

#include "radio/SerialPorts.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

QString WinKeyTrackLabel(const QString& trackBar, int position) {
  if (trackBar == QLatin1String("PTTLeadDelayTrackBar") || trackBar == QLatin1String("PTTTailDelayTrackBar"))
    return QString::number(position * 10) + QStringLiteral(" ms.");
  if (trackBar == QLatin1String("FirstExtensionTrackBar") || trackBar == QLatin1String("KeyingCompensationTrackBar"))
    return QString::number(position) + QStringLiteral(" ms.");
  if (trackBar == QLatin1String("DitDahRatioTrackBar"))
    return QStringLiteral("1:") + QString::number(position * 6 / 100.0, 'g', 4);
  if (trackBar == QLatin1String("DitDahWeightTrackBar"))
    return QString::number(position * 2 - 100) + QStringLiteral(" %");
  if (trackBar == QLatin1String("PaddleSwitchpointTrackBar")) return QString::number(position) + QStringLiteral(" %");
  return QString::number(position) + QStringLiteral(" WPM");
}

TWinKey2SetupForm::TWinKey2SetupForm(TTvIniFile& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("WinKey2SetupForm"));
  setWindowTitle(QStringLiteral("WinKey2 setup"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  const TWinKeySettings s = ReadWinKeySettings(main_);

  port_ = new QComboBox(this);
  port_->setObjectName(QStringLiteral("COMPortComboBox"));
  port_->setEditable(true);
  autoCom_ = new QCheckBox(QStringLiteral("Auto COM-ports list"), this);
  autoCom_->setObjectName(QStringLiteral("AutoCOMCheckBox"));
  autoCom_->setChecked(s.autoCom);
  port_->setCurrentText(s.port);
  FillPorts();
  connect(autoCom_, &QCheckBox::clicked, this, [this] {
    const QString current = port_->currentText();
    FillPorts();
    port_->setCurrentText(current);
  });
  mode_ = new QComboBox(this);
  mode_->setObjectName(QStringLiteral("KeyerModeComboBox"));
  mode_->addItems(WinKeyModeNames());
  mode_->setCurrentText(s.keyerMode);
  tone_ = new QComboBox(this);
  tone_->setObjectName(QStringLiteral("ToneFreqComboBox"));
  tone_->addItems(WinKeyToneNames());
  tone_->setCurrentIndex(std::clamp(s.toneIndex, 0, 9));

  auto* top = new QFormLayout;
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(port_, 1);
  portRow->addWidget(autoCom_);
  top->addRow(QStringLiteral("COM port:"), portRow);
  top->addRow(QStringLiteral("Keyer mode:"), mode_);
  top->addRow(QStringLiteral("Tone freq:"), tone_);

  auto* checkGrid = new QGridLayout;
  const std::pair<const char*, const char*> checks[] = {
      {"PTTEnabledCheckBox", "PTT enabled"},
      {"SidetoneEnabledCheckBox", "Sidetone enabled"},
      {"PaddleOnlySidetoneCheckBox", "Paddle only sidetone"},
      {"SwitchPaddlesCheckBox", "Switch Paddles"},
      {"DisablePaddleMemoryCheckBox", "Disable paddle memory"},
      {"PaddleInsertCancelsMacroCheckBox", "Paddle insert cancels Macro"},
      {"AnalogSpeedControlCheckBox", "Analog speed control"},
      {"ContestWordspaceCheckBox", "Contest wordspace"},
      {"AutoSpaceOnCheckBox", "Auto space on"},
  };
  const bool values[] = {s.pttEnabled,          s.sidetoneEnabled,     s.paddleOnlySidetone,
                         s.swapPaddles,         s.disablePaddleMemory, s.paddleInsertCancels,
                         s.analogSpeed,         s.contestWordspace,    s.autoSpace};
  for (int i = 0; i < 9; ++i) {
    auto* c = new QCheckBox(QString::fromLatin1(checks[i].second), this);
    c->setObjectName(QString::fromLatin1(checks[i].first));
    c->setChecked(values[i]);
    checks_.insert(c->objectName(), c);
    checkGrid->addWidget(c, i / 3, i % 3);
  }

  trackGrid_ = new QGridLayout;
  AddTrack(QStringLiteral("PTTLeadDelayTrackBar"), QStringLiteral("PTT lead delay:"), 0, 250, s.pttLead);
  AddTrack(QStringLiteral("PTTTailDelayTrackBar"), QStringLiteral("PTT tail delay:"), 0, 250, s.pttTail);
  QSlider* potMax = AddTrack(QStringLiteral("SpeedPotMaxTrackBar"), QStringLiteral("Speed pot max:"), 5, 99, s.potMax);
  QSlider* potMin = AddTrack(QStringLiteral("SpeedPotMinTrackBar"), QStringLiteral("Speed pot min"), 5, 99, s.potMin);
  AddTrack(QStringLiteral("SpeedTrackBar"), QStringLiteral("Speed:"), 5, 99, s.speed);
  AddTrack(QStringLiteral("FarnsworthSpeedTrackBar"), QStringLiteral("Farnsworth speed:"), 5, 99, s.farnsworth);
  AddTrack(QStringLiteral("DitDahRatioTrackBar"), QStringLiteral("Dit/Dah ratio:"), 33, 66, s.ditDahRatio);
  AddTrack(QStringLiteral("DitDahWeightTrackBar"), QStringLiteral("Dit/Dah weight"), 10, 90, s.weight);
  AddTrack(QStringLiteral("FirstExtensionTrackBar"), QStringLiteral("First extension:"), 0, 250, s.firstExtension);
  AddTrack(QStringLiteral("KeyingCompensationTrackBar"), QStringLiteral("Keying compensation:"), 0, 250,
           s.keyingCompensation);
  AddTrack(QStringLiteral("PaddleSwitchpointTrackBar"), QStringLiteral("Paddle switchpoint:"), 10, 90,
           s.paddleSwitchpoint);
  // The pot's maximum never stays below its minimum.
  connect(potMax, &QSlider::valueChanged, this, [potMin](int v) {
    if (potMin->value() > v) potMin->setValue(v);
  });
  connect(potMin, &QSlider::valueChanged, this, [potMax](int v) {
    if (potMax->value() < v) potMax->setValue(v);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TWinKey2SetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TWinKey2SetupForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(checkGrid);
  layout->addLayout(trackGrid_);
  layout->addWidget(buttons);
}

QSlider* TWinKey2SetupForm::AddTrack(const QString& name, const QString& caption, int lo, int hi, int value) {
  const int row = trackGrid_->rowCount();
  auto* slider = new QSlider(Qt::Horizontal, this);
  slider->setObjectName(name);
  slider->setRange(lo, hi);
  slider->setMinimumWidth(240);
  auto* label = new QLabel(this);
  label->setObjectName(name + QStringLiteral("Label"));
  label->setMinimumWidth(70);
  connect(slider, &QSlider::valueChanged, label, [label, name](int v) { label->setText(WinKeyTrackLabel(name, v)); });
  slider->setValue(std::clamp(value, lo, hi));
  label->setText(WinKeyTrackLabel(name, slider->value()));
  trackGrid_->addWidget(new QLabel(caption, this), row, 0);
  trackGrid_->addWidget(slider, row, 1);
  trackGrid_->addWidget(label, row, 2);
  tracks_.insert(name, slider);
  labels_.insert(name, label);
  return slider;
}

void TWinKey2SetupForm::FillPorts() {
  const QString current = port_->currentText();
  port_->clear();
  QStringList ports;
  if (autoCom_->isChecked()) {
    ports = SerialPortChoices(current);
  } else {
    for (int n = 1; n <= 16; ++n) ports << QStringLiteral("COM%1").arg(n);
    if (!current.isEmpty() && !ports.contains(current)) ports << current;
  }
  port_->addItems(ports);
  port_->setCurrentText(current);
}

void TWinKey2SetupForm::accept() {
  TWinKeySettings s;
  s.port = port_->currentText();
  s.keyerMode = mode_->currentText();
  s.toneIndex = tone_->currentIndex();
  s.autoCom = autoCom_->isChecked();
  auto c = [this](const char* name) { return checks_.value(QString::fromLatin1(name))->isChecked(); };
  s.pttEnabled = c("PTTEnabledCheckBox");
  s.sidetoneEnabled = c("SidetoneEnabledCheckBox");
  s.paddleOnlySidetone = c("PaddleOnlySidetoneCheckBox");
  s.swapPaddles = c("SwitchPaddlesCheckBox");
  s.disablePaddleMemory = c("DisablePaddleMemoryCheckBox");
  s.paddleInsertCancels = c("PaddleInsertCancelsMacroCheckBox");
  s.analogSpeed = c("AnalogSpeedControlCheckBox");
  s.contestWordspace = c("ContestWordspaceCheckBox");
  s.autoSpace = c("AutoSpaceOnCheckBox");
  auto t = [this](const char* name) { return tracks_.value(QString::fromLatin1(name))->value(); };
  s.pttLead = t("PTTLeadDelayTrackBar");
  s.pttTail = t("PTTTailDelayTrackBar");
  s.potMax = t("SpeedPotMaxTrackBar");
  s.potMin = t("SpeedPotMinTrackBar");
  s.speed = t("SpeedTrackBar");
  s.farnsworth = t("FarnsworthSpeedTrackBar");
  s.ditDahRatio = t("DitDahRatioTrackBar");
  s.weight = t("DitDahWeightTrackBar");
  s.firstExtension = t("FirstExtensionTrackBar");
  s.keyingCompensation = t("KeyingCompensationTrackBar");
  s.paddleSwitchpoint = t("PaddleSwitchpointTrackBar");
  WriteWinKeySettings(main_, s);
  QDialog::accept();
}
