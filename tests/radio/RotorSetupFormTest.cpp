// The "Rotor Setup" dialog: shows the settings file, writes every key on OK, and refuses a
// rotctld address that is none.
#include "common/DataFolder.h"
#include "radio/ui/RotorSetupForm.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Records a failure naming the widget when it is absent, but still returns nullptr, so a caller
// that dereferences the result relies on the widget existing.
template <typename T>
T* Child(QWidget& form, const char* name) {
  T* w = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The file stores list indexes rather than texts (BaudRate 4, Parity 2), and the form must show
// them as "2400" and "Even".
TEST(RotorSetupForm, ShowsAndWritesTheSettings) {
  TTestDataFolder folder;
  const QString path = DataPath(QStringLiteral("Rotor.ini"));
  WriteWholeFile(path,
                 "[RotorSetup]\nRotor=Yaesu GS232B\nCOMPort=/dev/ttyUSB7\nBaudRate=4\nParity=2\nDTRControl=True\n"
                 "Correction=-12\n");
  TTvIniFile ini(path, false);
  TRotorSetupForm form(ini, false);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Rotor Setup"));
  auto* rotor = Child<QComboBox>(form, "RotorComboBox");
  auto* port = Child<QComboBox>(form, "COMPortComboBox");
  auto* rotctld = Child<QLineEdit>(form, "RotctldEdit");
  ASSERT_TRUE(rotor && port && rotctld);
  EXPECT_EQ(rotor->count(), 9);
  EXPECT_EQ(rotor->currentText(), QStringLiteral("Yaesu GS232B"));
  EXPECT_EQ(port->currentText(), QStringLiteral("/dev/ttyUSB7"));
  // COM30 at index 29 shows the plain list comes first, so the stored port that is not in it does
  // not sit ahead of it.
  EXPECT_EQ(port->findText(QStringLiteral("COM30")), 29);  // the plain list, with the stored port added
  EXPECT_EQ(Child<QComboBox>(form, "BaudRateComboBox")->currentText(), QStringLiteral("2400"));
  EXPECT_EQ(Child<QComboBox>(form, "ParityComboBox")->currentText(), QStringLiteral("Even"));
  EXPECT_TRUE(Child<QCheckBox>(form, "DTRCheckBox")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form, "RTSCheckBox")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(form, "CorrectionSpinEdit")->value(), -12);
  EXPECT_TRUE(port->isEnabled());
  // With a serial type only the port combo is enabled. Choosing "hamlib rotctld" below swaps which
  // of the two is enabled.
  EXPECT_FALSE(rotctld->isEnabled());

  // The network type: its address instead of the port; a wrong one keeps the dialog open.
  rotor->setCurrentText(QStringLiteral("hamlib rotctld"));
  EXPECT_FALSE(port->isEnabled());
  EXPECT_TRUE(rotctld->isEnabled());
  // "localhost" has no ":port", so accept shows the message and the result stays Rejected. The
  // file still holds the old type, so nothing was written before the address was checked.
  rotctld->setText(QStringLiteral("localhost"));
  {
    TMessageRecorder messages;
    form.accept();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please, enter the rotctld address as host:port.")});
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(TTvIniFile(path, false).ReadString(QStringLiteral("RotorSetup"), QStringLiteral("Rotor"), {}),
              QStringLiteral("Yaesu GS232B"));
  }
  // A valid host:port now lets accept write every key, including the serial values still held by
  // the disabled port widgets.
  rotctld->setText(QStringLiteral("127.0.0.1:4599"));
  Child<QCheckBox>(form, "RTSCheckBox")->setChecked(true);
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  // A fresh TTvIniFile reads what reached the disk. The "<missing>" default makes any key left
  // unwritten fail visibly. ByteSize, StopBits and RTSControl were absent from the original file
  // but are written on OK.
  const TTvIniFile saved(path, false);
  auto read = [&](const char* key) {
    return saved.ReadString(QStringLiteral("RotorSetup"), QString::fromLatin1(key), QStringLiteral("<missing>"));
  };
  EXPECT_EQ(read("Rotor"), QStringLiteral("hamlib rotctld"));
  EXPECT_EQ(read("Rotctld"), QStringLiteral("127.0.0.1:4599"));
  EXPECT_EQ(read("COMPort"), QStringLiteral("/dev/ttyUSB7"));
  EXPECT_EQ(read("BaudRate"), QStringLiteral("4"));
  EXPECT_EQ(read("ByteSize"), QStringLiteral("3"));
  EXPECT_EQ(read("Parity"), QStringLiteral("2"));
  EXPECT_EQ(read("StopBits"), QStringLiteral("0"));
  EXPECT_EQ(read("DTRControl"), QStringLiteral("True"));
  EXPECT_EQ(read("RTSControl"), QStringLiteral("True"));
  EXPECT_EQ(read("Correction"), QStringLiteral("-12"));
}

}  // namespace
