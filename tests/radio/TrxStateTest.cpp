// The transceiver state: the mode mapping both ways, the frequency arithmetic with its
// refusals, the state without CAT (band plan mode, tone offset, scaled tuning, saved values)
// and the built-in engine's change handler against a fake radio (transverter offsets, the
// followed radio, split, the band plan's mode on every new frequency).
#include "qso/BandModeData.h"
#include "radio/FreqWindowText.h"
#include "radio/Rig.h"
#include "radio/TrxData.h"
#include "radio/TrxFrequency.h"
#include "radio/TrxModes.h"
#include "radio/TvCat.h"
#include "settings/TvIniFile.h"
#include "support/FakeRadio.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A small band plan: 20 m split into CW, PSK31 and SSB segments, 40 m, 10 m and 2 m.
void FillPlan(TBandModeDataModule& plan) {
  plan.SetBands({{7, QStringLiteral("40M"), 7.0, 7.2, QStringLiteral("SSB"), 0},
                 {14, QStringLiteral("20M"), 14.0, 14.07, QStringLiteral("CW"), 0},
                 {14, QStringLiteral("20M"), 14.07, 14.1, QStringLiteral("PSK31"), 0},
                 {14, QStringLiteral("20M"), 14.1, 14.35, QStringLiteral("SSB"), 0},
                 {28, QStringLiteral("10M"), 28.0, 29.7, QStringLiteral("SSB"), 0},
                 {144, QStringLiteral("2M"), 144.0, 146.0, QStringLiteral("SSB"), 0}});
  plan.SetModes({{QStringLiteral("CW"), QStringLiteral("CW"), QStringLiteral("CW")},
                 {QStringLiteral("SSB"), QStringLiteral("PHONE"), QStringLiteral("SSB")},
                 {QStringLiteral("RTTY"), QStringLiteral("RTTY"), QStringLiteral("RTTY")},
                 {QStringLiteral("PSK31"), QStringLiteral("RTTY"), QStringLiteral("PSK31")},
                 {QStringLiteral("AM"), QStringLiteral("PHONE"), QStringLiteral("AM")},
                 {QStringLiteral("FM"), QStringLiteral("PHONE"), QStringLiteral("FM")},
                 {QStringLiteral("SSTV"), QStringLiteral("IMAGE"), QStringLiteral("SSTV")}});
}

// Settings files in memory, a plan, and a state created from them.
struct TTrxBench {
  TTestDataFolder data;
  TTvIniFile main, view;
  TBandModeDataModule plan;
  std::unique_ptr<TTrxData> trx;
  int changes = 0;
  TTrxBench() { FillPlan(plan); }
  TTrxData& Create() {
    trx = std::make_unique<TTrxData>(&main, &view, &plan);
    QObject::connect(trx.get(), &TTrxData::OnChange, [this] { ++changes; });
    return *trx;
  }
  void Transverter(int radio, int kHz) {
    view.WriteBool(QStringLiteral("BandModeSelectForm"), QStringLiteral("UseTransverter%1CheckBox_Checked").arg(radio), true);
    view.WriteInteger(QStringLiteral("BandModeSelectForm"), QStringLiteral("TransverterFreq%1Edit_Value").arg(radio), kHz);
  }
  void ModeFromPlan(bool on) {
    view.WriteBool(QStringLiteral("BandModeSelectForm"), QStringLiteral("ModeFromBandPlanCheckBox_Checked"), on);
  }
};

}  // namespace

TEST(TrxModes, NamesToBitsFollowTheTypeAndTheTenMegahertzRule) {
  struct TCase {
    const char* name;
    const char* type;
    uint32_t hz;
    bool digitalAsSsb;
    uint32_t bits;
  };
  const TCase cases[] = {
      {"CW", "CW", 7000000, false, pmCW_U},          {"CW R", "CW", 14000000, false, pmCW_L},
      {"AM", "PHONE", 3600000, false, pmAM},         {"FM", "PHONE", 145000000, false, pmFM},
      {"SSB", "PHONE", 7100000, false, pmSSB_L},     {"SSB", "PHONE", 14200000, false, pmSSB_U},
      {"SSB", "PHONE", 9999999, false, pmSSB_L},     {"SSB", "PHONE", 10000000, false, pmSSB_U},
      {"PSK31", "RTTY", 14070000, true, pmSSB_U},    {"PSK31", "RTTY", 14070000, false, pmDIG_U},
      {"RTTY", "RTTY", 7040000, true, pmSSB_L},      {"RTTY", "RTTY", 7040000, false, pmDIG_L},
      {"SSTV", "IMAGE", 3700000, false, pmSSB_U},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ModeBitsOfName(QString::fromLatin1(c.name), QString::fromLatin1(c.type), c.hz, c.digitalAsSsb), c.bits)
        << c.name << " " << c.hz << " " << c.digitalAsSsb;
}

TEST(TrxModes, BitsToNamesKeepADigitalLogModeOverASideband) {
  const TTrxModeNames psk{QStringLiteral("PSK31"), QStringLiteral("RTTY")};
  const TTrxModeNames ssb{QStringLiteral("SSB"), QStringLiteral("PHONE")};
  struct TCase {
    uint32_t bits;
    TTrxModeNames current;
    bool digitalAsSsb;
    const char* name;
    const char* type;
  };
  const TCase cases[] = {
      {pmCW_U, psk, true, "CW", "CW"},          {pmCW_L, ssb, true, "CW R", "CW"},
      {pmSSB_U, psk, true, "PSK31", "RTTY"},    {pmSSB_L, psk, false, "SSB", "PHONE"},
      {pmDIG_U, psk, false, "PSK31", "RTTY"},   {pmDIG_L, ssb, true, "RTTY", "RTTY"},
      {pmAM, psk, true, "AM", "PHONE"},         {pmFM, ssb, true, "FM", "PHONE"},
      {pmUnknown, psk, true, "SSB", "PHONE"},
  };
  for (const TCase& c : cases) {
    const TTrxModeNames n = ModeNamesOfBits(c.bits, c.current, c.digitalAsSsb);
    EXPECT_EQ(n.name, QString::fromLatin1(c.name)) << c.bits;
    EXPECT_EQ(n.type, QString::fromLatin1(c.type)) << c.bits;
  }
}

TEST(TrxFrequency, OffsetsAreSummedInSixtyFourBitsAndRefusedOutOfRange) {
  EXPECT_EQ(LoggerFreqOfRadio(28144000, 116000).hz, 144144000u);
  EXPECT_EQ(RadioFreqOfLogger(144150000, 116000).hz, 28150000u);
  EXPECT_EQ(RadioFreqOfLogger(14000000, 0).hz, 14000000u);
  // Tuning to 14 MHz with a 116,000 kHz offset would be a radio frequency below zero.
  const TTrxFreq below = RadioFreqOfLogger(14000000, 116000);
  EXPECT_FALSE(below.hz);
  EXPECT_TRUE(below.error.contains(QStringLiteral("-102000000"))) << below.error.toStdString();
  EXPECT_TRUE(below.error.contains(QStringLiteral("116000 kHz")));
  // A radio report that with the offset passes what 32 bits hold.
  EXPECT_FALSE(LoggerFreqOfRadio(4294000000u, 1000).hz);
  EXPECT_EQ(LoggerFreqOfRadio(4294000000u, 967).hz, 4294967000u);
  EXPECT_FALSE(LoggerFreqOfRadio(0, 4294967295u).hz);  // offset × 1000 alone overflows 32 bits
  EXPECT_EQ(ScaledTrxFreq(14.025, 1000000).hz, 14025000u);
  EXPECT_EQ(ScaledTrxFreq(14025.5, 1000).hz, 14025500u);
  EXPECT_FALSE(ScaledTrxFreq(-1, 1000).hz);
  EXPECT_FALSE(ScaledTrxFreq(5000, 1000000).hz);
}

TEST(TrxState, WithoutCatTheSavedStateComesBackAndIsWrittenAtShutdown) {
  TTrxBench b;
  b.main.WriteInteger(QStringLiteral("MainSetup"), QStringLiteral("SavedFreq"), 7025000);
  b.main.WriteInteger(QStringLiteral("MainSetup"), QStringLiteral("SavedModeTrx"), pmSSB_L);
  b.main.WriteString(QStringLiteral("MainSetup"), QStringLiteral("SavedModeName"), QStringLiteral("SSB"));
  b.main.WriteString(QStringLiteral("MainSetup"), QStringLiteral("SavedModeType"), QStringLiteral("PHONE"));
  TTrxData& trx = b.Create();
  EXPECT_EQ(trx.CatType(), TTrxData::CatNone);
  EXPECT_EQ(trx.Freq(), 7025000u);
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmSSB_L));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
  EXPECT_EQ(trx.Vfo(), VFONone);
  EXPECT_EQ(trx.BandName(), QStringLiteral("40M"));
  EXPECT_EQ(trx.RxFreq(), 7025000u);

  EXPECT_TRUE(trx.SetFrequency(14250000));
  trx.SetModeName(QStringLiteral("CW R"));
  EXPECT_EQ(trx.ModeNameForLog(), QStringLiteral("CW"));
  EXPECT_TRUE(trx.IsReverseCW());
  EXPECT_EQ(trx.ModeType(), QStringLiteral("CW"));
  trx.Shutdown();
  EXPECT_EQ(b.main.ReadInteger(QStringLiteral("MainSetup"), QStringLiteral("SavedFreq"), 0), 14250000);
  EXPECT_EQ(b.main.ReadInteger(QStringLiteral("MainSetup"), QStringLiteral("SavedModeTrx"), 0), static_cast<int>(pmCW_L));
  EXPECT_EQ(b.main.ReadString(QStringLiteral("MainSetup"), QStringLiteral("SavedModeName"), {}), QStringLiteral("CW R"));
  EXPECT_EQ(b.main.ReadString(QStringLiteral("MainSetup"), QStringLiteral("SavedModeType"), {}), QStringLiteral("CW"));
}

TEST(TrxState, WithoutCatTuningTakesTheBandPlanModeAndTheSidebandRule) {
  TTrxBench b;
  b.ModeFromPlan(true);
  TTrxData& trx = b.Create();
  ASSERT_TRUE(trx.SetFrequency(14070000));
  EXPECT_EQ(trx.Freq(), 14070000u);
  EXPECT_EQ(trx.ModeName(), QStringLiteral("PSK31"));
  EXPECT_EQ(trx.ModeType(), QStringLiteral("RTTY"));
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmSSB_U));  // digital modes through SSB by default
  ASSERT_TRUE(trx.SetFrequency(7100000));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmSSB_L));
  EXPECT_EQ(b.changes, 2);
  ASSERT_TRUE(trx.SetFrequency(7100000));  // the same frequency: nothing happens
  EXPECT_EQ(b.changes, 2);

  trx.SetDigitalModesAsSSB(false);
  trx.SetModeName(QStringLiteral("PSK31"));
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmDIG_L));
  trx.SetModeName(QStringLiteral("SSB"));
  trx.SetModeAt(QStringLiteral("SSB"), 14200000);  // only the bits
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmSSB_U));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
}

TEST(TrxState, ToneOffsetMovesTheShownFrequencyByTheSideband) {
  TTrxBench b;
  TTrxData& trx = b.Create();
  trx.SetDigitalModesAsSSB(false);
  trx.SetModeName(QStringLiteral("RTTY"));
  ASSERT_TRUE(trx.SetFrequency(14070000));
  ASSERT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmDIG_U));
  const int before = b.changes;
  trx.SetOffset(1000);
  EXPECT_EQ(b.changes, before + 1);
  trx.SetOffset(1000);
  EXPECT_EQ(b.changes, before + 1);
  EXPECT_EQ(trx.Frequency(), 14071000u);
  EXPECT_FALSE(trx.IsLowerSide());
  // Tuning to a shown frequency puts the dial where the tone lands on it.
  ASSERT_TRUE(trx.SetFrequency(14080000));
  EXPECT_EQ(trx.Freq(), 14079000u);

  trx.SetModeName(QStringLiteral("SSB"));
  trx.SetModeAt(QStringLiteral("RTTY"), 7000000);
  ASSERT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmDIG_L));
  EXPECT_EQ(trx.Frequency(), 14078000u);  // lower sideband: the tone lies below the dial
  EXPECT_TRUE(trx.IsLowerSide());
  ASSERT_TRUE(trx.SetFrequency(14069000));
  EXPECT_EQ(trx.Freq(), 14070000u);
}

TEST(TrxState, ScaledTuningAndItsBounds) {
  TTrxBench b;
  TTrxData& trx = b.Create();
  EXPECT_TRUE(trx.SetFrequencyScaled(1000000, 14.025));
  EXPECT_EQ(trx.Freq(), 14025000u);
  EXPECT_TRUE(trx.SetFrequencyScaled(1000, 14025.5));
  EXPECT_EQ(trx.Freq(), 14025500u);
  // Nothing at or beyond the limit, and nothing for a negative value.
  TMessageRecorder messages;
  EXPECT_FALSE(trx.SetFrequencyScaled(1000, 4294967.29));
  EXPECT_FALSE(trx.SetFrequencyScaled(1000, -1));
  EXPECT_EQ(trx.Freq(), 14025500u);
  EXPECT_EQ(messages.Texts().size(), 1);  // the negative value is refused with a message
}

TEST(TrxState, RefusedFrequencyLeavesTheStateAndSaysWhy) {
  TTrxBench b;
  TTrxData& trx = b.Create();
  trx.SetModeName(QStringLiteral("SSB"));
  trx.SetModeAt(QStringLiteral("SSB"), 7000000);  // lower sideband: the offset is added to the dial
  trx.SetOffset(2000);
  TMessageRecorder messages;
  EXPECT_FALSE(trx.SetFrequency(kMaxTrxHz));
  EXPECT_FALSE(trx.SetFrequency(-5));
  EXPECT_EQ(trx.Freq(), 14000000u);
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error!"));
  EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("Frequency out of range")));
}

// ---------------------------------------------------------------------------------------
// The built-in engine with a fake radio

namespace {
void WriteRig(TTestDataFolder& data, int rig, const QString& port) {
  WriteWholeFile(data.File(QStringLiteral("Rig%1.ini").arg(rig)),
                 "[RIGSetup]\r\nRadio=TS-590\r\nCOMPort=" + port.toUtf8() + "\r\nPollInterval=100\r\nTimeout=500\r\n");
}
}  // namespace

TEST(TrxEngine, RadioTwoWithTransverterFollowsAndTunesTheRadio) {
  TTrxBench b;
  TKenwoodFakeRadio radio1, radio2;
  auto s = radio2.State();
  s.freqA = 28144000;
  s.mode = TFakeRadio::kUSB;
  radio2.SetState(s);
  WriteRig(b.data, 1, radio1.Port());
  WriteRig(b.data, 2, radio2.Port());
  b.main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), 1);
  b.main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("NRadio"), 1);
  b.Transverter(2, 116000);
  b.Transverter(1, 50000);  // radio 1's offset must not be applied to radio 2
  TTrxData& trx = b.Create();
  ASSERT_EQ(trx.CatType(), TTrxData::CatBuiltIn);
  EXPECT_EQ(trx.TransverterOffset2(), 116000u);
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 144144000u; }));
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmSSB_U));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
  EXPECT_EQ(trx.BandName(), QStringLiteral("2M"));
  EXPECT_NE(trx.CatPortHandle(), nullptr);

  radio2.ClearReceived();
  EXPECT_TRUE(trx.SetFrequency(144150000));
  EXPECT_TRUE(radio2.Received().contains("FA00028150000;"));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 144150000u; }));

  // 14 MHz with the 116,000 kHz offset: refused, nothing reaches the radio.
  TMessageRecorder messages;
  radio2.ClearReceived();
  EXPECT_FALSE(trx.SetFrequency(14000000));
  ASSERT_EQ(messages.Texts().size(), 1);
  // The engine's polls ("FA;") go on; no frequency is set ("FA" with digits).
  for (const QByteArray& command : radio2.Received())
    EXPECT_FALSE(command.startsWith("FA") && command != "FA;") << command.constData();
  EXPECT_EQ(radio2.State().freqA, 28150000u);

  // Split on radio 2: the receive frequency is the engine's, the transmit one VFO B.
  s = radio2.State();
  s.split = true;
  radio2.SetState(s);
  s.rit = true;
  s.ritOffset = 250;
  radio2.SetState(s);
  ASSERT_TRUE(ProcessUntil([&] { return trx.Split() && trx.Rit(); }));
  EXPECT_EQ(FreqWindowText(trx, 1).ritOffset, QStringLiteral("0.25"));
  EXPECT_EQ(trx.RxFreq(), 28150000u);
  EXPECT_EQ(trx.TxFreq(), 7050000u);
  EXPECT_EQ(trx.Vfo(), VFOAB);
  trx.StopCat();
}

TEST(TrxEngine, ModesFromTheRadioAndTheBandPlan) {
  TTrxBench b;
  TKenwoodFakeRadio radio;
  WriteRig(b.data, 1, radio.Port());
  b.main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), 1);
  TTrxData& trx = b.Create();
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 14195000u; }));
  // A digital log mode survives the radio reporting USB when digital modes run through SSB.
  trx.SetModeName(QStringLiteral("PSK31"));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("PSK31"));
  ASSERT_TRUE(ProcessUntil([&] { return trx.ModeBits() == static_cast<uint32_t>(pmSSB_U); }));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("PSK31"));
  // Reverse CW from the radio.
  auto s = radio.State();
  s.mode = TFakeRadio::kCWR;
  radio.SetState(s);
  ASSERT_TRUE(ProcessUntil([&] { return trx.ModeBits() == static_cast<uint32_t>(pmCW_L); }));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("CW R"));
  EXPECT_EQ(trx.ModeNameForLog(), QStringLiteral("CW"));

  // With the band plan's mode on, a new frequency from the radio sets the plan's mode, and
  // the radio is asked for its sideband.
  b.ModeFromPlan(true);
  s = radio.State();
  s.freqA = 7100000;
  radio.SetState(s);
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 7100000u && trx.ModeBits() == static_cast<uint32_t>(pmSSB_L); }));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("SSB"));
  EXPECT_EQ(radio.State().mode, TFakeRadio::kLSB);

  // Radio menu items: the state follows radio 2 (no radio there) without restarting CAT.
  trx.SetRadioIndex(1);
  EXPECT_EQ(trx.RadioIndex(), 1);
  EXPECT_TRUE(trx.Cat().Rig1().Active());
  EXPECT_EQ(trx.CatPortHandle(), nullptr);
}
