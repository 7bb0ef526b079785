/*
 * Builds the dialog from the plan's bands and modes, restores the control states from the view
 * settings and preselects the band and mode the transceiver shows. On Ok it gathers the enabled
 * controls into one input and lets ResolveBandModeSelect turn them into a frequency and a mode.
 * Only when that succeeds does it save the control states, make TTrxData reread the transverter
 * offsets and then tune. The save has to come before the reread, because the offsets are read from
 * these same settings.
 */
#include "radio/ui/BandModeSelectForm.h"

#include "common/Messages.h"
#include "qso/BandModeData.h"
#include "radio/BandModeSelect.h"
#include "radio/TrxData.h"
#include "settings/ui/FormState.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>

namespace {
QCheckBox* Check(QWidget* parent, const QString& name, const QString& text) {
  auto* c = new QCheckBox(text, parent);
  c->setObjectName(name);
  return c;
}
}  // namespace

// Each entry pairs a widget's object name, as set in the constructor, with a property. The names
// must stay in step with those set below.
const QStringList& TBandModeSelectForm::PersistedProperties() {
  static const QStringList kProperties = {
      QStringLiteral("FreqFromRadioCheckBox.Checked"),   QStringLiteral("ModeFromRadioCheckBox.Checked"),
      QStringLiteral("ModeFromBandPlanCheckBox.Checked"), QStringLiteral("UseTransverter1CheckBox.Checked"),
      QStringLiteral("TransverterFreq1Edit.Value"),       QStringLiteral("UseTransverter2CheckBox.Checked"),
      QStringLiteral("TransverterFreq2Edit.Value")};
  return kProperties;
}

TBandModeSelectForm::TBandModeSelectForm(TTrxData& trx, const TBandModeDataModule* plan, TTvIniFile* view,
                                         QWidget* parent)
    : QDialog(parent), trx_(trx), plan_(plan), view_(view) {
  setObjectName(QStringLiteral("BandModeSelectForm"));
  setWindowTitle(QStringLiteral("Select band and mode"));

  bands_ = new QListWidget(this);
  bands_->setObjectName(QStringLiteral("BandList"));
  modes_ = new QListWidget(this);
  modes_->setObjectName(QStringLiteral("ModeList"));
  if (plan_) {
    std::set<double> seen;
    for (const TBand& b : plan_->Bands()) {
      // The plan can list a band number more than once, and the set keeps only its first item. The
      // number itself is stored under UserRole, so preselection and accept compare numbers, not
      // the text that FreqToText makes.
      if (!seen.insert(b.BandName).second) continue;
      auto* item = new QListWidgetItem(FreqToText(b.BandName), bands_);
      item->setData(Qt::UserRole, b.BandName);
    }
    for (const TMode& m : plan_->Modes()) modes_->addItem(m.ModeName);
  }
  freq_ = new QLineEdit(this);
  freq_->setObjectName(QStringLiteral("FreqEdit"));
  freq_->setToolTip(QStringLiteral("Enter freq like 14,250"));
  freq_->setPlaceholderText(QStringLiteral("Enter freq like 14,250"));
  freqFromRadio_ = Check(this, QStringLiteral("FreqFromRadioCheckBox"), QStringLiteral("Freq from Radio"));
  modeFromRadio_ = Check(this, QStringLiteral("ModeFromRadioCheckBox"), QStringLiteral("Mode from Radio"));
  modeFromPlan_ = Check(this, QStringLiteral("ModeFromBandPlanCheckBox"), QStringLiteral("Mode from band plan"));

  auto* transverter = new QGroupBox(QStringLiteral("Transverter offset frequency in khz: "), this);
  transverter->setObjectName(QStringLiteral("TransverterGroupBox"));
  auto* tLayout = new QGridLayout(transverter);
  for (int i = 1; i <= 2; ++i) {
    auto* edit = new QSpinBox(transverter);
    edit->setObjectName(QStringLiteral("TransverterFreq%1Edit").arg(i));
    // Up to 10 GHz of offset, in kHz.
    edit->setRange(0, 10000000);
    tLayout->addWidget(edit, i - 1, 0);
    tLayout->addWidget(Check(transverter, QStringLiteral("UseTransverter%1CheckBox").arg(i),
                             QStringLiteral("Use for radio %1").arg(i)),
                       i - 1, 1);
  }

  auto* ok = new QPushButton(QStringLiteral("Ok"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);  // Enter acts as Ok
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok, &QPushButton::clicked, this, &TBandModeSelectForm::accept);
  connect(cancel, &QPushButton::clicked, this, &TBandModeSelectForm::reject);

  auto* lists = new QHBoxLayout;
  lists->addWidget(bands_);
  lists->addWidget(modes_);
  auto* checks = new QVBoxLayout;
  checks->addWidget(new QLabel(QStringLiteral("Freq:"), this));
  checks->addWidget(freq_);
  checks->addWidget(freqFromRadio_);
  checks->addWidget(modeFromRadio_);
  checks->addWidget(modeFromPlan_);
  checks->addStretch();
  lists->addLayout(checks);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addWidget(transverter);
  layout->addLayout(buttons);

  // Restoring happens before the toggle handlers are connected, so it fires none of them.
  // UpdateEnabled below then applies the restored states once.
  if (view_) RestoreProperties(this, *view_, PersistedProperties());
  // The two "Mode from" boxes exclude each other.
  connect(modeFromRadio_, &QCheckBox::toggled, this, [this](bool on) {
    // Unchecking the other box emits its toggled(false), which only runs UpdateEnabled again.
    if (on) modeFromPlan_->setChecked(false);
    UpdateEnabled();
  });
  connect(modeFromPlan_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) modeFromRadio_->setChecked(false);
    UpdateEnabled();
  });
  connect(freqFromRadio_, &QCheckBox::toggled, this, &TBandModeSelectForm::UpdateEnabled);
  UpdateEnabled();

  // The band and mode in use are selected.
  if (plan_) {
    // Frequency() includes the tone offset and is in hertz, so it is scaled to MHz for the plan.
    // For example, 14,074,000 Hz becomes 14.074, and its band number is compared exactly with each
    // item's stored number.
    const double band = plan_->BandNumberOfFreq(trx_.Frequency() / 1000000.0);
    for (int i = 0; i < bands_->count(); ++i)
      if (bands_->item(i)->data(Qt::UserRole).toDouble() == band) bands_->setCurrentRow(i);
  }
  // ModeNameForLog turns "CW R" into "CW", so reversed CW selects the CW item. When no item
  // matches, no mode is selected.
  const auto found = modes_->findItems(trx_.ModeNameForLog(), Qt::MatchExactly);
  if (!found.isEmpty()) modes_->setCurrentItem(found.first());
}

void TBandModeSelectForm::UpdateEnabled() {
  bands_->setEnabled(!freqFromRadio_->isChecked());
  freq_->setEnabled(!freqFromRadio_->isChecked());
  // The mode list is disabled while either mode source is checked. The band list and the text box
  // follow only "Freq from Radio".
  modes_->setEnabled(!modeFromRadio_->isChecked() && !modeFromPlan_->isChecked());
}

void TBandModeSelectForm::accept() {
  TBandModeSelectInput in;
  // While the frequency comes from the radio, the box is disabled and its text is sent as empty,
  // so leftover typing is ignored.
  in.freqText = freq_->isEnabled() ? freq_->text() : QString();
  in.freqFromRadio = freqFromRadio_->isChecked();
  in.modeFromRadio = modeFromRadio_->isChecked();
  in.modeFromPlan = modeFromPlan_->isChecked();
  // A band counts only while the list is enabled; otherwise bandMhz keeps its default.
  if (QListWidgetItem* band = bands_->currentItem(); band && bands_->isEnabled())
    in.bandMhz = band->data(Qt::UserRole).toDouble();
  // The selected mode is passed even when the list is disabled, together with the flags that say
  // where the mode comes from.
  if (QListWidgetItem* mode = modes_->currentItem()) in.mode = mode->text();
  const TBandModeSelectResult r = ResolveBandModeSelect(in, trx_, plan_);
  // On a refusal the dialog stays open, and nothing is saved or tuned.
  if (!r.ok) {
    ShowMessage(r.error, r.caption);
    return;
  }
  if (view_) SaveProperties(this, *view_, PersistedProperties());
  trx_.LoadTransverters();
  // SetFrequency may raise OnChange before it returns. Its result is not checked here: the mode is
  // still set and the dialog closes.
  trx_.SetFrequency(r.hz);
  trx_.SetModeName(r.mode);
  QDialog::accept();
}
