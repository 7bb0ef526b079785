/*
 * Edits one station profile at a time. kFields pairs each key with a TStationProfile member. Load
 * uses it to copy a stored profile, or defaults_ for an unknown name, into the line edits. Profile
 * builds a profile back from them. Changing the combo box text runs Load, so switching names
 * overwrites any unsaved edits. accept stores the edited profile under the trimmed name through
 * ConfirmStationProfile, then closes.
 */
#include "app/ui/ProfileForm.h"

#include "callsign/Locator.h"
#include "settings/TvIniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// The text fields in dialog order, with the member of TStationProfile each edits.
struct TProfileField {
  const char* key;
  // A pointer to member: profile.*member reads or writes this field of any profile, so one loop
  // serves every text field.
  QString TStationProfile::*member;
};
const TProfileField kFields[] = {
    {"Call", &TStationProfile::call},   {"Name", &TStationProfile::name},       {"QTH", &TStationProfile::qth},
    {"Locator", &TStationProfile::locator}, {"State", &TStationProfile::state}, {"County", &TStationProfile::county},
    {"IOTA", &TStationProfile::iota},   {"WFF", &TStationProfile::wff},         {"Trcvr", &TStationProfile::trcvr},
    {"Antenna", &TStationProfile::antenna}, {"Power", &TStationProfile::power},
};
}  // namespace

TProfileForm::TProfileForm(TTvIniFile* profiles, QWidget* parent, TStationProfile defaults)
    : QDialog(parent), profiles_(profiles), defaults_(std::move(defaults)), name_(new QComboBox(this)), useGps_(new QCheckBox(QStringLiteral("Use GPS"), this)) {
  setObjectName(QStringLiteral("ProfileForm"));
  setWindowTitle(QStringLiteral("Profile"));
  name_->setObjectName(QStringLiteral("ProfileComboBox"));
  name_->setEditable(true);
  name_->addItems(StationProfileNames(*profiles_));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Profile"), name_);
  for (const TProfileField& f : kFields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(f.key) + QStringLiteral("Edit"));
    // fields_ uses the same key, so Load and Profile find each edit by looking up f.key.
    fields_.insert(QString::fromLatin1(f.key), edit);
    form->addRow(QString::fromLatin1(f.key), edit);
  }
  form->addRow(useGps_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &TProfileForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Choosing or typing a name shows that profile's values.
  connect(name_, &QComboBox::currentTextChanged, this, &TProfileForm::Load);
  const QString current = CurrentStationProfile();
  name_->setCurrentText(current);
  Load(current);
}

void TProfileForm::Load(const QString& name) {
  const TStationProfile profile = ReadStationProfile(*profiles_, name, defaults_);
  for (const TProfileField& f : kFields) fields_.value(QString::fromLatin1(f.key))->setText(profile.*f.member);
  useGps_->setChecked(profile.useGps);
}

TStationProfile TProfileForm::Profile() const {
  TStationProfile profile;
  for (const TProfileField& f : kFields) profile.*f.member = fields_.value(QString::fromLatin1(f.key))->text();
  profile.useGps = useGps_->isChecked();
  // Only the locator is normalized; every other field is stored exactly as typed, spaces included.
  profile.locator = NormalizeLocator(profile.locator);
  return profile;
}

void TProfileForm::accept() {
  ConfirmStationProfile(*profiles_, name_->currentText().trimmed(), Profile());
  QDialog::accept();
}
