#include "keying/ui/CwPttGroup.h"

#include "keying/CwPttSettings.h"
#include "keying/ui/WinKey2SetupForm.h"
#include "radio/SerialPorts.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
const QString kRtty = QStringLiteral("RTTYSetup");
constexpr char kNotHere[] = "Not available on this platform";
}  // namespace

TCwPttGroup::TCwPttGroup(TTvIniFile& main, QWidget* parent) : QGroupBox(QStringLiteral("CW/PTT"), parent), main_(main) {
  setObjectName(QStringLiteral("CWPTTGroup"));
  const TCwPttSettings s = ReadCwPttSettings(main_);
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("PortTypeComboBox"));
  type_->addItems(CwPortTypeNames());
  // The parallel port types stay in the list (stored settings keep their numbers) but
  // cannot be chosen here; cwdaemon keys a parallel port instead.
  if (auto* model = qobject_cast<QStandardItemModel*>(type_->model())) {
    for (int t : {int(kPortLpt), int(kPortLptSpecial)}) {
      QStandardItem* item = model->item(t);
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
      item->setToolTip(QString::fromLatin1(kNotHere));
    }
  }
  type_->setItemData(kPortCwDaemon, QStringLiteral("cwdaemon over UDP; the port is HOST:PORT (127.0.0.1:6789)"),
                     Qt::ToolTipRole);
  port_ = new QComboBox(this);
  port_->setObjectName(QStringLiteral("PortComboBox"));
  port_->setEditable(true);
  ptt_ = new QComboBox(this);
  ptt_->setObjectName(QStringLiteral("PTTComboBox"));
  cw_ = new QComboBox(this);
  cw_->setObjectName(QStringLiteral("CWComboBox"));
  winKey_ = new QPushButton(QStringLiteral("WinKey2 setup"), this);
  winKey_->setObjectName(QStringLiteral("WinKey2SetupButton"));
  pttViaCat_ = new QCheckBox(QStringLiteral("PTT via CAT"), this);
  pttViaCat_->setObjectName(QStringLiteral("PTTviaCATCheckBox"));
  pttViaCat_->setChecked(s.pttViaCat);
  mmvariPort_ = new QComboBox(this);
  mmvariPort_->setObjectName(QStringLiteral("MMVariPortComboBox"));
  mmvariPort_->addItems(SerialPortChoices(QString()) << QStringLiteral("CW PTT"));
  mmvariPort_->setCurrentText(main_.ReadString(kRtty, QStringLiteral("MMVariPort"), QStringLiteral("CW PTT")));
  mmvariLine_ = new QComboBox(this);
  mmvariLine_->setObjectName(QStringLiteral("MMVariPTTLineComboBox"));
  mmvariLine_->addItems({QStringLiteral("RTS"), QStringLiteral("DTR"), QStringLiteral("Both")});
  mmvariLine_->setCurrentText(main_.ReadString(kRtty, QStringLiteral("MMVariPTTLine"), QStringLiteral("RTS")));
  for (QComboBox* b : {mmvariPort_, mmvariLine_}) {
    b->setEnabled(false);
    b->setToolTip(QString::fromLatin1(kNotHere));
  }

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("CW/PTT port type:"), type_);
  form->addRow(QStringLiteral("CW/PTT port nuber:"), port_);
  form->addRow(QStringLiteral("PTT control:"), ptt_);
  form->addRow(QStringLiteral("CW control:"), cw_);
  form->addRow(winKey_, pttViaCat_);
  form->addRow(QStringLiteral("Use MMVari: COM port"), mmvariPort_);
  form->addRow(QStringLiteral("PTT line"), mmvariLine_);

  type_->setCurrentIndex(s.portType);
  TypeChanged();
  port_->setCurrentText(s.port);
  if (s.ptt >= 0 && s.ptt < ptt_->count()) ptt_->setCurrentIndex(s.ptt);
  if (s.cw >= 0 && s.cw < cw_->count()) cw_->setCurrentIndex(s.cw);
  connect(type_, &QComboBox::currentIndexChanged, this, &TCwPttGroup::TypeChanged);
  connect(winKey_, &QPushButton::clicked, this, [this] {
    TWinKey2SetupForm dialog(main_, this);
    dialog.exec();
  });
}

void TCwPttGroup::TypeChanged() {
  const int type = type_->currentIndex();
  const QString port = port_->currentText();
  port_->clear();
  if (type == kPortCwDaemon) {
    port_->addItem(QStringLiteral("127.0.0.1:6789"));
  } else {
    port_->addItems(SerialPortChoices(port));
  }
  port_->setCurrentText(type == kPortCwDaemon && !port.contains(QLatin1Char(':')) ? QStringLiteral("127.0.0.1:6789")
                                                                                  : port);
  ptt_->clear();
  cw_->clear();
  ptt_->addItems(CwLineNames(type, true));
  cw_->addItems(CwLineNames(type, false));
  if (cw_->count() > 1) cw_->setCurrentIndex(1);
  const bool noLines = type == kPortNone || type == kPortWinKey2 || type == kPortCwDaemon || !CwPortTypeAvailable(type);
  port_->setEnabled(type != kPortNone && type != kPortWinKey2 && type != kPortRadio && CwPortTypeAvailable(type));
  ptt_->setEnabled(!noLines);
  cw_->setEnabled(!noLines);
  winKey_->setEnabled(type == kPortWinKey2);
}

void TCwPttGroup::Save() {
  TCwPttSettings s;
  s.portType = type_->currentIndex();
  s.port = port_->currentText();
  s.ptt = std::max(0, ptt_->currentIndex());
  s.cw = std::max(0, cw_->currentIndex());
  s.pttViaCat = pttViaCat_->isChecked();
  WriteCwPttSettings(main_, s);
  main_.WriteString(kRtty, QStringLiteral("MMVariPort"), mmvariPort_->currentText());
  main_.WriteString(kRtty, QStringLiteral("MMVariPTTLine"), mmvariLine_->currentText());
}
