#pragma once
// "Profile": choose or type a station profile name, edit its values; OK makes it the
// current profile and stores it in the profile file. A locator typed in any letter case is
// stored in the standard form.
#include "settings/StationProfile.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TTvIniFile;

class TProfileForm : public QDialog {
  Q_OBJECT

 public:
  // A name not stored yet starts from `defaults` (the station's call and home locator).
  TProfileForm(TTvIniFile* profiles, QWidget* parent = nullptr, TStationProfile defaults = TStationProfile());
  QComboBox* NameBox() const { return name_; }
  QLineEdit* Field(const QString& key) const { return fields_.value(key); }
  QCheckBox* UseGps() const { return useGps_; }

 public slots:
  void accept() override;

 private:
  void Load(const QString& name);
  TStationProfile Profile() const;

  TTvIniFile* profiles_;
  TStationProfile defaults_;
  QComboBox* name_;
  QMap<QString, QLineEdit*> fields_;
  QCheckBox* useGps_;
};
