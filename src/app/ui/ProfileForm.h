#pragma once
// "Profile": choose or type a station profile name, edit its values; OK makes it the
// current profile and stores it in the profile file.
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
  TProfileForm(TTvIniFile* profiles, QWidget* parent = nullptr);
  QComboBox* NameBox() const { return name_; }
  QLineEdit* Field(const QString& key) const { return fields_.value(key); }
  QCheckBox* UseGps() const { return useGps_; }

 public slots:
  void accept() override;

 private:
  void Load(const QString& name);
  TStationProfile Profile() const;

  TTvIniFile* profiles_;
  QComboBox* name_;
  QMap<QString, QLineEdit*> fields_;
  QCheckBox* useGps_;
};
