#include "cluster/ui/SpotMachinePanel.h"

#include "cluster/SpotMachine.h"
#include "cluster/WebCluster.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kSound = QStringLiteral("SpotMachine");
const QString kView = QStringLiteral("SpotMachineForm");
}  // namespace

const std::vector<TSoundPage>& SoundPages() {
  static const std::vector<TSoundPage> pages = {
      {"For DX", "SoundForCallsign"},
      {"New Country", "SoundNewCountry"},
      {"New Band Country", "SoundNewBandCountry"},
      {"New Mode Country", "SoundNewModeCountry"},
      {"New Band Mode Country", "SoundNewBandModeCountry"},
      {"Country not cfm", "SoundCountryNotCfm"},
      {"Band Country not cfm", "SoundBandCountryNotCfm"},
      {"Mode Country not cfm", "SoundModeCountryNotCfm"},
      {"Band Mode Country not cfm", "SoundBandModeCountryNotCfm"},
      {"Message from telnet", "SoundTelnetMessage"},
  };
  return pages;
}

void TSpotMachinePanel::WriteView(const QString& key, const QVariant& value) {
  if (!view_) return;
  if (value.typeId() == QMetaType::Bool) view_->WriteBool(kView, key, value.toBool());
  else if (value.typeId() == QMetaType::Int) view_->WriteInteger(kView, key, value.toInt());
  else view_->WriteString(kView, key, value.toString());
}

TSpotMachinePanel::TSpotMachinePanel(TSpotMachine& machine, TTvIniFile* main, TTvIniFile* view,
                                     TSpotMachineHooks hooks, QWidget* parent)
    : QWidget(parent), machine_(machine), main_(main), view_(view), hooks_(std::move(hooks)) {
  auto readBool = [this](const char* key, bool def) {
    return view_ ? view_->ReadBool(kView, QString::fromLatin1(key), def) : def;
  };
  auto readInt = [this](const char* key, int def) {
    return view_ ? view_->ReadInteger(kView, QString::fromLatin1(key), def) : def;
  };

  // --- sources
  auto* sources = new QGroupBox(QStringLiteral("Sources"));
  auto* grid = new QGridLayout(sources);
  auto* telnetOn = new QCheckBox(QStringLiteral("Telnet"));
  telnetOn->setObjectName(QStringLiteral("TelnetCheckBox"));
  telnetOn->setChecked(readBool("TelnetCheckBox_Checked", false));
  auto* webOn = new QCheckBox(QStringLiteral("Kestrune WWW DX cluster"));
  webOn->setObjectName(QStringLiteral("WWWClusterCheckBox"));
  webOn->setChecked(readBool("WWWClusterCheckBox_Checked", false));
  auto* webOnce = new QCheckBox(QStringLiteral("Load WWW cluster only in begin"));
  webOnce->setObjectName(QStringLiteral("WWWOneCheckBox"));
  webOnce->setChecked(readBool("WWWOneCheckBox_Checked", false));
  auto* interval = new QSpinBox;
  interval->setObjectName(QStringLiteral("TimeIntervalEdit"));
  interval->setRange(1, 60);
  interval->setValue(readInt("TimeIntervalEdit_Value", 3));
  auto* url = new QComboBox;
  url->setObjectName(QStringLiteral("WWWURLComboBox"));
  url->addItems(WebClusterPaths());
  if (view_) {
    const QString path = view_->ReadString(kView, QStringLiteral("WWWURLComboBox_Text"), QString());
    if (WebClusterPaths().contains(path)) url->setCurrentText(path);
  }
  auto* life = new QSpinBox;
  life->setObjectName(QStringLiteral("LoadTimeLifeSpotEdit"));
  life->setRange(1, 90);
  life->setValue(readInt("LoadTimeLifeSpotEdit_Value", 60));
  machine_.Spots().SetLoadLifeMinutes(life->value());
  grid->addWidget(telnetOn, 0, 0);
  grid->addWidget(webOn, 1, 0);
  grid->addWidget(webOnce, 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("Interval, min:")), 1, 1);
  grid->addWidget(interval, 1, 2);
  grid->addWidget(url, 3, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Spot life time on load, min:")), 4, 0);
  grid->addWidget(life, 4, 2);

  auto applyWeb = [this, webOn, interval] {
    if (hooks_.webPolling) hooks_.webPolling(webOn->isChecked(), interval->value());
  };
  connect(telnetOn, &QCheckBox::toggled, this, [this](bool on) {
    WriteView(QStringLiteral("TelnetCheckBox_Checked"), on);
  });
  connect(webOn, &QCheckBox::toggled, this, [this, applyWeb](bool on) {
    WriteView(QStringLiteral("WWWClusterCheckBox_Checked"), on);
    applyWeb();
  });
  connect(webOnce, &QCheckBox::toggled, this, [this](bool on) { WriteView(QStringLiteral("WWWOneCheckBox_Checked"), on); });
  connect(interval, &QSpinBox::valueChanged, this, [this, applyWeb](int v) {
    WriteView(QStringLiteral("TimeIntervalEdit_Value"), v);
    applyWeb();
  });
  connect(url, &QComboBox::currentTextChanged, this, [this](const QString& path) {
    WriteView(QStringLiteral("WWWURLComboBox_Text"), path);
    if (hooks_.webPath) hooks_.webPath(path);
  });
  if (hooks_.webPath) hooks_.webPath(url->currentText());
  connect(life, &QSpinBox::valueChanged, this, [this](int v) {
    WriteView(QStringLiteral("LoadTimeLifeSpotEdit_Value"), v);
    machine_.Spots().SetLoadLifeMinutes(v);
  });

  // --- commands and state
  auto* commands = new QHBoxLayout;
  auto addButton = [&](const char* caption, const char* name, std::function<void()> f) {
    auto* b = new QPushButton(QString::fromLatin1(caption));
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [f] {
      if (f) f();
    });
    commands->addWidget(b);
  };
  addButton("Telnet", "TelnetButton", [this] {
    // The label starts from "not connected"; the connection reports itself.
    status_->setText(QStringLiteral("Telnet not connect"));
    status_->setStyleSheet(QStringLiteral("color: blue"));
    machine_.ConnectTelnet();
  });
  addButton("WWW", "WWWButton", [this, applyWeb] {
    applyWeb();
    if (hooks_.webNow) hooks_.webNow();
  });
  addButton("Both", "BothButton", [this, applyWeb] {
    machine_.ConnectTelnet();
    applyWeb();
    if (hooks_.webNow) hooks_.webNow();
  });
  addButton("Localhost", "LocalhostButton", [this] { machine_.ConnectLocalhost(); });
  addButton("Select telnet servers", "ServersButton", hooks_.serverList);
  addButton("Script", "ScriptButton", hooks_.script);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("StatusLabel"));
  connect(&machine_, &TSpotMachine::TelnetStateChanged, this, &TSpotMachinePanel::ShowTelnetState);
  ShowTelnetState();

  // --- sound alerts
  sounds_ = new QTabWidget;
  sounds_->setObjectName(QStringLiteral("SoundPages"));
  std::vector<QLineEdit*> files;
  for (const TSoundPage& page : SoundPages()) {
    const QString stem = QString::fromLatin1(page.key);
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    auto* use = new QCheckBox(QStringLiteral("Use sound"));
    use->setObjectName(stem + QStringLiteral("CheckBox"));
    use->setChecked(main_ && main_->ReadBool(kSound, stem + QStringLiteral("CheckBox"), false));
    connect(use, &QCheckBox::toggled, this, [this, stem](bool on) {
      if (main_) main_->WriteBool(kSound, stem + QStringLiteral("CheckBox"), on);
    });
    form->addRow(use);
    auto* file = new QLineEdit(main_ ? main_->ReadString(kSound, stem + QStringLiteral("Edit"), QString()) : QString());
    file->setObjectName(stem + QStringLiteral("Edit"));
    connect(file, &QLineEdit::textChanged, this, [this, stem](const QString& t) {
      if (main_) main_->WriteString(kSound, stem + QStringLiteral("Edit"), t);
    });
    auto* browse = new QPushButton(QStringLiteral("Browse"));
    connect(browse, &QPushButton::clicked, this, [this, file] {
      const QString path = QFileDialog::getOpenFileName(this, QString(), file->text(), QStringLiteral("*.wav;;*"));
      if (!path.isEmpty()) file->setText(path);
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(browse);
    form->addRow(QStringLiteral("File:"), fileRow);
    if (stem == QLatin1String("SoundForCallsign")) {
      auto* calls = new QLineEdit(main_ ? main_->ReadString(kSound, QStringLiteral("AlertCallsignEdit"), QString()) : QString());
      calls->setObjectName(QStringLiteral("AlertCallsignEdit"));
      calls->setPlaceholderText(QStringLiteral("calls separated by ;"));
      connect(calls, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (main_) main_->WriteString(kSound, QStringLiteral("AlertCallsignEdit"), t);
      });
      form->addRow(QStringLiteral("DX call:"), calls);
    }
    files.push_back(file);
    sounds_->addTab(w, QString::fromLatin1(page.caption));
  }
  auto* device = new QComboBox;
  device->setObjectName(QStringLiteral("DeviceComboBox"));
  device->addItems(hooks_.devices ? hooks_.devices() : QStringList{QStringLiteral("System default")});
  device->setCurrentIndex(std::clamp(main_ ? main_->ReadInteger(kSound, QStringLiteral("DeviceID"), 0) : 0, 0,
                                     device->count() - 1));
  connect(device, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (main_ && i >= 0) main_->WriteInteger(kSound, QStringLiteral("DeviceID"), i);
  });
  auto* test = new QPushButton(QStringLiteral("Test sound"));
  test->setObjectName(QStringLiteral("TestSoundButton"));
  connect(test, &QPushButton::clicked, this, [this, files] {
    const int i = sounds_->currentIndex();
    if (i >= 0 && size_t(i) < files.size() && hooks_.testSound) hooks_.testSound(files[size_t(i)]->text());
  });
  auto* soundRow = new QHBoxLayout;
  soundRow->addWidget(new QLabel(QStringLiteral("Device:")));
  soundRow->addWidget(device, 1);
  soundRow->addWidget(test);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sources);
  layout->addLayout(commands);
  layout->addWidget(status_);
  layout->addWidget(sounds_, 1);
  layout->addLayout(soundRow);
}

void TSpotMachinePanel::ShowSoundPage(int index) {
  if (index >= 0 && index < sounds_->count()) sounds_->setCurrentIndex(index);
}

void TSpotMachinePanel::ShowTelnetState() {
  const bool connected = machine_.TelnetState() == TSpotMachine::TConnectState::Connected;
  status_->setText(connected ? QStringLiteral("Telnet connect") : QStringLiteral("Telnet not connect"));
  status_->setStyleSheet(connected ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
}
