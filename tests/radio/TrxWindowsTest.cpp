// The radio windows of the logger: "Select band and mode" (its choices, messages and the
// transverter settings it keeps), "Freq step", "Radio setup" and the frequency window's face.
#include "qso/BandModeData.h"
#include "radio/FreqStep.h"
#include "radio/FreqWindowText.h"
#include "radio/TrxData.h"
#include "radio/ui/BandModeSelectForm.h"
#include "radio/ui/FreqPanel.h"
#include "radio/ui/FreqStepForm.h"
#include "radio/ui/RadioSetupForm.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Each test builds its own fixture: a test data folder, the main and view ini files, and a band
// plan with three segments (40M SSB 7.0–7.2, 20M CW 14.0–14.07 and 20M SSB 14.07–14.35) and two
// modes. The TTrxData is made last because it takes pointers to the ini files and the plan.
struct TWindows {
  TTestDataFolder data;
  TTvIniFile main, view;
  TBandModeDataModule plan;
  std::unique_ptr<TTrxData> trx;
  TWindows() {
    plan.SetBands({{7, QStringLiteral("40M"), 7.0, 7.2, QStringLiteral("SSB"), 0},
                   {14, QStringLiteral("20M"), 14.0, 14.07, QStringLiteral("CW"), 0},
                   {14, QStringLiteral("20M"), 14.07, 14.35, QStringLiteral("SSB"), 0}});
    plan.SetModes({{QStringLiteral("CW"), QStringLiteral("CW"), QStringLiteral("CW")},
                   {QStringLiteral("SSB"), QStringLiteral("PHONE"), QStringLiteral("SSB")}});
    trx = std::make_unique<TTrxData>(&main, &view, &plan);
  }
  template <typename T>
  static T* Find(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    // EXPECT_NE is used because ASSERT_NE can only return from void functions. The name is
    // streamed so that a failure shows which child widget was not found.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
};
}  // namespace

TEST(BandModeSelectWindow, OkTakesTypedOrListedChoicesAndKeepsTheTransverters) {
  TWindows w;
  TMessageRecorder messages;
  {
    TBandModeSelectForm form(*w.trx, &w.plan, &w.view);
    // Opened on 14 MHz CW: the lists show the band and mode in use.
    EXPECT_EQ(TWindows::Find<QListWidget>(&form, "BandList")->currentItem()->text(), QStringLiteral("14"));
    EXPECT_EQ(TWindows::Find<QListWidget>(&form, "ModeList")->currentItem()->text(), QStringLiteral("CW"));
    // With no band row selected, accept() reports "Select band!" through the message recorder and
    // does not set the result to Accepted.
    TWindows::Find<QListWidget>(&form, "BandList")->setCurrentRow(-1);
    form.accept();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Select band!")});
    EXPECT_EQ(form.result(), QDialog::Rejected);  // stays open

    // FreqEdit is read in MHz, so 99999 lies in no segment of the plan. accept() reports the error
    // in a message captioned "Error".
    TWindows::Find<QLineEdit>(&form, "FreqEdit")->setText(QStringLiteral("99999"));  // 99.999 GHz
    form.accept();
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("Error in band or mode!"));
    EXPECT_EQ(messages.Messages().back().caption, QStringLiteral("Error"));

    // A comma works as the decimal separator, so "7,1" becomes 7,100,000 Hz, inside the 40M
    // segment. Row 1 of ModeList is SSB, the plan's second mode.
    TWindows::Find<QLineEdit>(&form, "FreqEdit")->setText(QStringLiteral("7,1"));
    TWindows::Find<QListWidget>(&form, "ModeList")->setCurrentRow(1);
    // The offset is stored in TTrxData on accept and is also written to the view ini under the
    // form's section, as checked below.
    TWindows::Find<QSpinBox>(&form, "TransverterFreq1Edit")->setValue(116000);
    TWindows::Find<QCheckBox>(&form, "UseTransverter1CheckBox")->setChecked(true);
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  // The form is destroyed before these checks, so the values read here are the ones accept()
  // stored.
  EXPECT_EQ(w.trx->Freq(), 7100000u);
  EXPECT_EQ(w.trx->ModeName(), QStringLiteral("SSB"));
  // SSB chosen at 7.1 MHz is expected to carry exactly the pmSSB_L bits.
  EXPECT_EQ(w.trx->ModeBits(), static_cast<uint32_t>(pmSSB_L));
  EXPECT_EQ(w.trx->TransverterOffset1(), 116000u);
  EXPECT_EQ(w.view.ReadInteger(QStringLiteral("BandModeSelectForm"), QStringLiteral("TransverterFreq1Edit_Value"), 0), 116000);

  // The two "Mode from" boxes exclude each other; "Mode from band plan" takes the plan's mode.
  TBandModeSelectForm form(*w.trx, &w.plan, &w.view);
  auto* fromRadio = TWindows::Find<QCheckBox>(&form, "ModeFromRadioCheckBox");
  auto* fromPlan = TWindows::Find<QCheckBox>(&form, "ModeFromBandPlanCheckBox");
  // Checking the plan box after the radio box clears the radio box and disables ModeList. The mode
  // then comes from the segment the frequency falls in: 14.025 MHz is in the 14.0–14.07 CW
  // segment.
  fromRadio->setChecked(true);
  fromPlan->setChecked(true);
  EXPECT_FALSE(fromRadio->isChecked());
  EXPECT_FALSE(TWindows::Find<QListWidget>(&form, "ModeList")->isEnabled());
  TWindows::Find<QLineEdit>(&form, "FreqEdit")->setText(QStringLiteral("14.025"));
  form.accept();
  EXPECT_EQ(w.trx->Freq(), 14025000u);
  EXPECT_EQ(w.trx->ModeName(), QStringLiteral("CW"));
  // The choice is kept in two places, the view ini and TTrxData.
  EXPECT_TRUE(w.view.ReadBool(QStringLiteral("BandModeSelectForm"), QStringLiteral("ModeFromBandPlanCheckBox_Checked"), false));
  EXPECT_TRUE(w.trx->ModeFromBandPlan());
}

TEST(FreqStepWindow, EnterStoresEscapeDoesNotAndTheWheelStepsByIt) {
  TWindows w;
  // With nothing stored yet, the step reads as 100.
  EXPECT_EQ(ReadFreqStep(&w.view), 100);
  {
    TFreqStepForm form(w.view);
    form.Edit()->setValue(500);
    // Escape closes the dialog without storing the edited value.
    QTest::keyClick(&form, Qt::Key_Escape);
  }
  EXPECT_EQ(ReadFreqStep(&w.view), 100);
  {
    TFreqStepForm form(w.view);
    form.Edit()->setValue(500);
    // Return accepts the dialog, and only then is 500 written to the view ini.
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_EQ(ReadFreqStep(&w.view), 500);
  // The radio starts at 14,000,000 Hz here. Two steps of 500 give 14,001,000, and one step back
  // gives 14,000,500.
  EXPECT_TRUE(StepFrequency(*w.trx, 2, ReadFreqStep(&w.view)));
  EXPECT_EQ(w.trx->Freq(), 14001000u);
  EXPECT_TRUE(StepFrequency(*w.trx, -1, 500));
  EXPECT_EQ(w.trx->Freq(), 14000500u);
}

TEST(RadioSetupWindow, ChoicesEnableTheirSetupButtonsAndOkWritesThem) {
  TWindows w;
  TRadioSetupForm form(w.main, w.trx->Cat());
  auto* tvCat = TWindows::Find<QPushButton>(&form, "SetupTvCatButton");
  auto* rigctld = TWindows::Find<QPushButton>(&form, "OmniRigSetupButton");
  // Both setup buttons start disabled, and choosing CATType2 enables only the one named
  // OmniRigSetupButton.
  EXPECT_FALSE(tvCat->isEnabled());
  EXPECT_FALSE(rigctld->isEnabled());
  TWindows::Find<QRadioButton>(&form, "CATType2")->click();
  EXPECT_FALSE(tvCat->isEnabled());
  EXPECT_TRUE(rigctld->isEnabled());
  TWindows::Find<QRadioButton>(&form, "Radio2Button")->click();
  TWindows::Find<QCheckBox>(&form, "AutoCOMListCheckBox")->click();  // written at once
  // The AutoCOMList box writes to the main ini as soon as it is clicked. CATType stays unwritten
  // (the -1 default) until accept().
  EXPECT_FALSE(w.main.ReadBool(QStringLiteral("AutoCOMList"), QStringLiteral("AutoCOM"), true));
  EXPECT_EQ(w.main.ReadInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), -1), -1);
  form.accept();
  EXPECT_EQ(w.main.ReadInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), -1), 2);
  // Radio2Button is stored as NRadio 1, a zero-based index, next to CAT type 2.
  EXPECT_EQ(w.main.ReadInteger(QStringLiteral("CATSetup"), QStringLiteral("NRadio"), -1), 1);
}

TEST(FreqWindow, FaceFollowsTheStateInTheChosenFormat) {
  TWindows w;
  w.trx->SetFrequency(14025000);
  w.trx->SetModeName(QStringLiteral("CW R"));
  struct TCase {
    int multiplier;
    const char* freq;
    const char* unit;
  };
  // The multiplier selects the unit. 1 gives MHz with three decimals, 1000 gives kHz with a
  // thousands comma and one decimal, and 1000000 gives whole Hz grouped by commas.
  for (const TCase& c : {TCase{1, "14.025", "MHz"}, {1000, "14,025.0", "kHz"}, {1000000, "14,025,000", "Hz"}}) {
    const TFreqWindowText t = FreqWindowText(*w.trx, c.multiplier);
    EXPECT_EQ(t.freq, QString::fromLatin1(c.freq)) << c.multiplier;
    EXPECT_EQ(t.unit, QString::fromLatin1(c.unit));
  }
  TFreqPanel panel;
  panel.Show(FreqWindowText(*w.trx, 1));
  EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("ModeLabel"))->text(), QStringLiteral("CW R"));
  // Split, VFO and RIT are left at their defaults, so the panel shows "Split off" and hides the
  // VFO and RIT labels.
  EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("SplitLabel"))->text(), QStringLiteral("Split off"));
  EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("VfoLabel"))->isHidden());
  EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("RitLabel"))->isHidden());
}
