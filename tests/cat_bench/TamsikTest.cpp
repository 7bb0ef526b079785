// The CAT test bench window against a fake radio on a pseudo-terminal: the
// "Get" group shows what the radio reports, the "Set" group's changes reach it,
// "Stop CAT" with the transmitter keyed switches it back to receive, and the
// setup dialog writes the bench's own files.
#include "cat_bench/ui/Form1.h"
#include "common/DataFolder.h"
#include "radio/ui/SetupRadioForm.h"
#include "support/FakeRadio.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct TTamsik : ::testing::Test {
  TTestDataFolder data;
  TMessageRecorder messages;
  TKenwoodFakeRadio radio{11};
  std::unique_ptr<TForm1> form;

  // Radio 1 of the bench on the fake radio, stored with a slow polling period.
  void StoreRig1(const QString& radioName) {
    TRigSettings s;
    s.Radio = radioName;
    s.COMPort = radio.Port();
    s.Timeout = 500;
    s.PollInterval = 2000;
    ASSERT_TRUE(EnsureFolder(DataPath(QStringLiteral("Tamsik"))));
    TTvIniFile ini(DataPath(QStringLiteral("Tamsik/Rig1.ini")));
    s.Save(ini);
    ASSERT_TRUE(ini.Flush());
  }
  void Open() {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_NE(form->Cat(), nullptr);
  }
  template <typename T>
  T* W(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return W<QLineEdit>(name)->text(); }
  void Click(const char* button) { W<QPushButton>(button)->click(); }
  bool Shows(const char* name, const QString& text) {
    return ProcessUntil([&] { return Text(name) == text; });
  }
};

TEST_F(TTamsik, GetGroupShowsTheRadioAndSetGroupChangesReachIt) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  Click("StartCat");
  ASSERT_TRUE(Shows("GetFreqA", QStringLiteral("14195000")));
  EXPECT_TRUE(Shows("GetFreqB", QStringLiteral("7050000")));
  EXPECT_TRUE(Shows("GetFreq", QStringLiteral("14195000")));
  EXPECT_TRUE(Shows("GetMode", QStringLiteral("USB")));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFOAA "));
  EXPECT_FALSE(W<QCheckBox>("GetTx")->isChecked());
  // The bench polls continuously; the stored period stays what the operator
  // chose.
  EXPECT_EQ(form->Cat()->Rig1().PollInterval(), 100u);
  EXPECT_EQ(form->Cat()->Settings(1).PollInterval, 2000u);

  W<QSpinBox>("SetFreqA")->setValue(7010000);
  EXPECT_EQ(radio.State().freqA, 7010000u) << "the set returns once the radio was read back";
  EXPECT_TRUE(Shows("GetFreqA", QStringLiteral("7010000")));

  W<QComboBox>("SetMode")->setCurrentText(QStringLiteral("CW R"));
  EXPECT_EQ(radio.State().mode, TFakeRadio::kCWR);
  EXPECT_TRUE(Shows("GetMode", QStringLiteral("CW R")));

  W<QCheckBox>("SetSplit")->click();
  EXPECT_TRUE(radio.State().split);
  EXPECT_TRUE(ProcessUntil([&] { return W<QCheckBox>("GetSplit")->isChecked(); }));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFOAB "));

  // Choosing "VFONone" sends no command: only the status polls reach the radio.
  radio.ClearReceived();
  W<QComboBox>("SetVfo")->setCurrentIndex(VFOB);
  W<QComboBox>("SetVfo")->setCurrentIndex(VFONone);
  ASSERT_TRUE(form->Cat()->Rig1().WaitForCycles(form->Cat()->Rig1().Cycles() + 2, 5000));
  const QList<QByteArray> got = radio.Received();
  const qsizetype afterB = got.lastIndexOf("FR1;");
  ASSERT_GE(afterB, 0) << "VFOB was sent";
  for (qsizetype i = afterB + 1; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == "IF;" || got[i] == "FA;" || got[i] == "FB;") << got[i].toStdString();
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TTamsik, StopCatWithTheTransmitterKeyedSendsReceiveFirst) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  Click("StartCat");
  ASSERT_TRUE(Shows("GetFreqA", QStringLiteral("14195000")));
  W<QCheckBox>("SetTx")->click();
  ASSERT_TRUE(radio.State().tx);
  ASSERT_TRUE(ProcessUntil([&] { return W<QCheckBox>("GetTx")->isChecked(); }));

  radio.ClearReceived();
  Click("StopCat");
  EXPECT_TRUE(radio.Received().contains("RX;"));
  EXPECT_FALSE(radio.State().tx);
  EXPECT_FALSE(form->Cat()->Rig1().Active());

  // Stopped with the transmitter off, nothing more is sent.
  Click("StartCat");
  ASSERT_TRUE(ProcessUntil([&] { return form->Cat()->Rig1().Online(); }));
  radio.ClearReceived();
  Click("StopCat");
  EXPECT_FALSE(radio.Received().contains("RX;"));
}

TEST_F(TTamsik, WithoutARadioStartDoesNothingAndSetsAreDropped) {
  Open();  // no settings file: "None"
  Click("StartCat");
  EXPECT_FALSE(form->Cat()->Rig1().Active());
  W<QSpinBox>("SetFreq")->setValue(7000000);
  ProcessUntil([] { return false; }, 200);
  EXPECT_EQ(Text("GetFreq"), QStringLiteral("0"));
  EXPECT_EQ(Text("GetMode"), QStringLiteral("???"));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFONone"));
  EXPECT_TRUE(radio.Received().isEmpty());
}

TEST_F(TTamsik, SetupDialogWritesTheBenchFilesAndLeavesTheEnginesAlone) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  Click("StartCat");
  ASSERT_TRUE(ProcessUntil([&] { return form->Cat()->Rig1().Online(); }));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TSetupRadioForm*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("PollInterval1"))->value(), 2000);
    dialog->findChild<QSpinBox*>(QStringLiteral("Timeout1"))->setValue(800);
    dialog->findChild<QCheckBox*>(QStringLiteral("Debug1"))->setChecked(true);
    dialog->accept();
  });
  Click("SetupRadio");
  ASSERT_TRUE(seen);
  EXPECT_TRUE(form->Cat()->Rig1().Active()) << "the bench's dialog neither stops nor starts the engines";
  EXPECT_EQ(TRigSettings::Load(TTvIniFile(DataPath(QStringLiteral("Tamsik/Rig1.ini")))).Timeout, 800u);
  EXPECT_EQ(TRigSettings::Load(TTvIniFile(DataPath(QStringLiteral("Tamsik/Rig1.ini")))).PollInterval, 2000u);
  EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("Tamsik/debug_rig1.txt"))));
  EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("Rig1.ini")))) << "the logger's settings stay as they were";
}

}  // namespace
