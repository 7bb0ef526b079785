// hamlib's rigctld as the CAT engine: the reply reader on its own, then the client and the
// transceiver state against a real rigctld with its dummy radio on a free 127.0.0.1 port
// (following, tuning, the mode mapping both ways, split, transmit, a daemon that is missing,
// dies and comes back, one that the client starts itself) and against a peer that breaks the
// protocol.
#include "qso/BandModeData.h"
#include "radio/FreqWindowText.h"
#include "radio/RigctldClient.h"
#include "radio/RigctldReply.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"
#include "support/RigctldDaemon.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

// The reader is fed one byte at a time, so a block can split anywhere. Next returns each complete
// block in order: the command from its "name:" header with any text after the colon as args, "Key:
// value" lines through Value, bare lines in lines, and the number after RPRT as result. It returns
// nothing until a block is complete.
TEST(RigctldReply, BlocksArriveInPiecesWithValuesAndBareLines) {
  TRigctldReader r;
  const QByteArray text =
      "get_freq:\nFrequency: 14074000\nRPRT 0\nget_func: RIT\n1\nRPRT 0\n"
      "get_split_vfo:\nSplit: 1\nTX VFO: VFOB\nRPRT 0\nget_ptt:\nRPRT -11\n";
  for (char c : text) ASSERT_TRUE(r.Feed(QByteArray(1, c)));
  auto b = r.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->command, QStringLiteral("get_freq"));
  EXPECT_EQ(RigctldFrequency(b->Value(QStringLiteral("Frequency"))), 14074000u);
  b = r.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->args, QStringLiteral("RIT"));
  EXPECT_EQ(b->lines, QStringList{QStringLiteral("1")});
  b = r.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Value(QStringLiteral("TX VFO")), QStringLiteral("VFOB"));
  b = r.Next();
  ASSERT_TRUE(b);
  // An error code such as -11 is kept in result instead of failing the reader.
  EXPECT_EQ(b->result, -11);
  EXPECT_FALSE(r.Next());
}

TEST(RigctldReply, PeerBreakingTheLimitsFailsTheReader) {
  TRigctldReader longLine;
  // A line longer than kMaxLine fails as soon as it arrives, even with no newline yet.
  EXPECT_FALSE(longLine.Feed(QByteArray(TRigctldReader::kMaxLine + 1, 'x')));
  EXPECT_FALSE(longLine.Feed("RPRT 0\n"));  // stays failed
  TRigctldReader endless;
  QByteArray lines;
  // The loop runs kMaxLines + 1 times with no RPRT line, one line over the limit.
  for (int i = 0; i <= TRigctldReader::kMaxLines; ++i) lines += "Value: 1\n";
  EXPECT_FALSE(endless.Feed(lines));
  EXPECT_FALSE(endless.Error().isEmpty());
}

TEST(RigctldReply, ModesVfosAndFrequencies) {
  struct TMode {
    const char* name;
    uint32_t bits;
  };
  // RTTY maps to the lower data sideband and RTTYR to the upper one; WFM and an empty name have no
  // mode bits.
  for (const TMode& m : {TMode{"CW", pmCW_U}, {"CWR", pmCW_L}, {"USB", pmSSB_U}, {"LSB", pmSSB_L}, {"PKTUSB", pmDIG_U},
                         {"PKTLSB", pmDIG_L}, {"RTTY", pmDIG_L}, {"RTTYR", pmDIG_U}, {"AM", pmAM}, {"FM", pmFM},
                         {"WFM", pmUnknown}, {"", pmUnknown}})
    EXPECT_EQ(RigctldModeBits(QString::fromLatin1(m.name)), m.bits) << m.name;
  // Setting uses the packet modes for data.
  EXPECT_EQ(RigctldModeName(pmDIG_U), QStringLiteral("PKTUSB"));
  EXPECT_EQ(RigctldModeName(pmDIG_L), QStringLiteral("PKTLSB"));
  EXPECT_EQ(RigctldModeName(pmCW_L), QStringLiteral("CWR"));
  EXPECT_TRUE(RigctldModeName(pmUnknown).isEmpty());
  // "Sub" counts as VFO B, and memory mode is no VFO.
  EXPECT_EQ(RigctldVfo(QStringLiteral("Sub")), TRigctldVfo::B);
  EXPECT_EQ(RigctldVfo(QStringLiteral("VFOA")), TRigctldVfo::A);
  EXPECT_EQ(RigctldVfo(QStringLiteral("MEM")), TRigctldVfo::None);
  // A fractional frequency is accepted, but a negative value, 2^32 or text gives an empty result.
  EXPECT_EQ(RigctldFrequency(QStringLiteral("14074000.000000")), 14074000u);
  EXPECT_FALSE(RigctldFrequency(QStringLiteral("-5")));
  EXPECT_FALSE(RigctldFrequency(QStringLiteral("4294967296")));
  EXPECT_FALSE(RigctldFrequency(QStringLiteral("abc")));
}

namespace {

// A transceiver state following rigctld (radio 1 at `port`).
struct TRigctldBench {
  TTestDataFolder data;
  TTvIniFile main, view;
  TBandModeDataModule plan;
  std::unique_ptr<TTrxData> trx;
  int changes = 0;
  // Builds the mode plan and main settings that TTrxData reads on Create. Radio 1 points at the
  // given port, keys PTT through CAT, and may start rigctld itself.
  explicit TRigctldBench(int port, bool startDaemon = false) {
    plan.SetModes({{QStringLiteral("CW"), QStringLiteral("CW"), QStringLiteral("CW")},
                   {QStringLiteral("SSB"), QStringLiteral("PHONE"), QStringLiteral("SSB")},
                   {QStringLiteral("RTTY"), QStringLiteral("RTTY"), QStringLiteral("RTTY")},
                   {QStringLiteral("AM"), QStringLiteral("PHONE"), QStringLiteral("AM")},
                   {QStringLiteral("FM"), QStringLiteral("PHONE"), QStringLiteral("FM")}});
    main.WriteInteger(QStringLiteral("CATSetup"), QStringLiteral("CATType"), 2);
    TRigctldSettings s;
    s.port = port;
    s.startDaemon = startDaemon;
    s.pttByCat = true;
    WriteRigctldSettings(main, 1, s);
  }
  // `wire` connects to the new state before the event loop runs again.
  TTrxData& Create(const std::function<void(TTrxData&)>& wire = {}) {
    trx = std::make_unique<TTrxData>(&main, &view, &plan);
    QObject::connect(trx.get(), &TTrxData::OnChange, [this] { ++changes; });
    if (wire) wire(*trx);
    return *trx;
  }
  // Valid only while trx holds a rigctld client for radio 1; after StopCat, Rigctld(1) is null.
  TRigctldClient& Client() { return *trx->Rigctld(1); }
};

}  // namespace

// The poll must notice changes made on the daemon's own command connection (daemon.Command) and
// send the log's modes back as hamlib modes.
TEST(Rigctld, FollowsTunesAndMapsModesBothWays) {
  TRigctldDaemon daemon;
  ASSERT_TRUE(daemon.Start()) << "rigctld (libhamlib-utils) must be installed";
  TRigctldBench b(daemon.Port());
  TTrxData& trx = b.Create();
  ASSERT_EQ(trx.CatType(), TTrxData::CatRigctld);
  // The dummy radio starts on 145 MHz FM.
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 145000000u; }));
  EXPECT_EQ(trx.ModeBits(), static_cast<uint32_t>(pmFM));
  EXPECT_EQ(trx.ModeName(), QStringLiteral("FM"));
  EXPECT_EQ(trx.Vfo(), VFOA);
  EXPECT_FALSE(trx.Split());

  // The operator turns the knob.
  daemon.Command(QStringLiteral("+\\set_freq 14074000"));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 14074000u; }));

  // Every hamlib mode read from the radio.
  struct TRead {
    const char* mode;
    uint32_t bits;
  };
  for (const TRead& m : {TRead{"CW", pmCW_U}, {"CWR", pmCW_L}, {"USB", pmSSB_U}, {"LSB", pmSSB_L}, {"PKTUSB", pmDIG_U},
                         {"PKTLSB", pmDIG_L}, {"RTTY", pmDIG_L}, {"RTTYR", pmDIG_U}, {"AM", pmAM}, {"FM", pmFM}}) {
    daemon.Command(QStringLiteral("+\\set_mode %1 0").arg(QString::fromLatin1(m.mode)));
    EXPECT_TRUE(ProcessUntil([&] { return trx.ModeBits() == m.bits; })) << m.mode;
  }

  // Log modes set through the state: the radio gets the sideband of the frequency.
  ASSERT_TRUE(trx.SetFrequency(7100000));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 7100000u; }));
  EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_freq")).contains(QStringLiteral("Frequency: 7100000")));
  // With this off, RTTY goes out as PKTLSB instead of a plain sideband mode.
  trx.SetDigitalModesAsSSB(false);
  struct TSet {
    const char* name;
    const char* hamlib;
  };
  for (const TSet& m : {TSet{"SSB", "LSB"}, {"CW", "CW"}, {"CW R", "CWR"}, {"RTTY", "PKTLSB"}, {"AM", "AM"}, {"FM", "FM"}}) {
    trx.SetModeName(QString::fromLatin1(m.name));
    // The poll has to show the new mode, rigctld has to report it too, and ModeName has to return
    // the log's name, so the mapping holds both ways.
    EXPECT_TRUE(ProcessUntil([&] { return trx.ModeBits() == RigctldModeBits(QString::fromLatin1(m.hamlib)); })) << m.name;
    EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_mode")).contains(QStringLiteral("Mode: %1\n").arg(QString::fromLatin1(m.hamlib))))
        << m.name;
    EXPECT_EQ(trx.ModeName(), QString::fromLatin1(m.name));
  }
}

TEST(Rigctld, RawCommandsDoNotDisturbThePolling) {
  TRigctldDaemon daemon;
  ASSERT_TRUE(daemon.Start());
  TMessageRecorder messages;
  TRigctldBench b(daemon.Port());
  TTrxData& trx = b.Create();
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 145000000u; }));
  // The dummy radio never answers send_cmd; the poll connection must not wait for it.
  EXPECT_TRUE(b.Client().SendCustom(QStringLiteral("(FA;)|FEFE94E0"), QStringLiteral("|")));
  trx.SendCustomCommand(QStringLiteral("(ID;)"), QString());
  EXPECT_FALSE(b.Client().SendCustom(QStringLiteral("(FA;\n+\\set_freq 1)"), QString()));  // no second line
  daemon.Command(QStringLiteral("+\\set_freq 7005000"));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 7005000u; }));
  // More than five further poll cycles with no messages show that the unanswered raw commands did
  // not stall polling.
  const uint64_t cycles = b.Client().Cycles();
  ASSERT_TRUE(ProcessUntil([&] { return b.Client().Cycles() > cycles + 5; }));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(' ').toStdString();
}

TEST(Rigctld, SplitTransmitAndTransverterOffset) {
  TRigctldDaemon daemon;
  ASSERT_TRUE(daemon.Start());
  TRigctldBench b(daemon.Port());
  // Transverter 1 adds 116,000 kHz, so the radio's 28,144,000 Hz shows as 28,144,000 + 116,000,000
  // = 144,144,000 Hz, while RxFreq keeps the radio's own value.
  b.view.WriteBool(QStringLiteral("BandModeSelectForm"), QStringLiteral("UseTransverter1CheckBox_Checked"), true);
  b.view.WriteInteger(QStringLiteral("BandModeSelectForm"), QStringLiteral("TransverterFreq1Edit_Value"), 116000);
  daemon.Command(QStringLiteral("+\\set_freq 28144000"));
  TTrxData& trx = b.Create();
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 144144000u; }));
  EXPECT_EQ(trx.RxFreq(), 28144000u);

  // Split with TX on VFOB shows as VFOAB, "A=B" and "Split on" in the frequency window.
  daemon.Command(QStringLiteral("+\\set_split_vfo 1 VFOB"));
  daemon.Command(QStringLiteral("+\\set_split_freq 28150000"));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Split() && trx.TxFreq() == 28150000u; }));
  EXPECT_EQ(trx.Vfo(), VFOAB);
  EXPECT_EQ(trx.RxFreq(), 28144000u);
  EXPECT_EQ(FreqWindowText(trx, 1).vfo, QStringLiteral("A=B"));
  EXPECT_EQ(FreqWindowText(trx, 1).split, QStringLiteral("Split on"));

  // PTT goes through CAT (pttByCat), so rigctld itself must report PTT 1.
  trx.SetTx(true);
  ASSERT_TRUE(ProcessUntil([&] { return trx.Tx(); }));
  EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_ptt")).contains(QStringLiteral("PTT: 1")));
  trx.SetTx(false);
  ASSERT_TRUE(ProcessUntil([&] { return !trx.Tx(); }));

  // 14 MHz with the 116,000 kHz offset is refused; the radio keeps its frequency.
  TMessageRecorder messages;
  // 14 MHz minus the 116 MHz offset would be below zero, so the set is refused with one message
  // and the radio stays at 28.144 MHz. 144.2 MHz becomes 28.2 MHz on the radio.
  EXPECT_FALSE(trx.SetFrequency(14000000));
  EXPECT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_freq")).contains(QStringLiteral("Frequency: 28144000")));
  ASSERT_TRUE(trx.SetFrequency(144200000));
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 144200000u; }));
  EXPECT_TRUE(daemon.Command(QStringLiteral("+\\get_freq")).contains(QStringLiteral("Frequency: 28200000")));

  // A frequency rigctld reports that 32 bits cannot hold is not taken.
  daemon.Command(QStringLiteral("+\\set_freq 4294967296"));
  const uint64_t cycles = b.Client().Cycles();
  ASSERT_TRUE(ProcessUntil([&] { return b.Client().Cycles() > cycles + 2; }));
  EXPECT_EQ(trx.Freq(), 144200000u);
}

TEST(Rigctld, MissingOrDyingDaemonIsReportedOnceAndFollowedAgainWhenBack) {
  // An outage is reported through CatFailed, never as a message box that stops typing.
  TMessageRecorder boxes;
  // Port() is usable before Start, so the client keeps calling an address where nothing listens
  // yet.
  TRigctldDaemon daemon;  // not started yet
  TRigctldBench b(daemon.Port());
  QStringList failures;
  TTrxData& trx = b.Create([&](TTrxData& t) {
    QObject::connect(&t, &TTrxData::CatFailed, [&](const QString& message) { failures << message; });
  });
  ASSERT_TRUE(ProcessUntil([&] { return failures.size() == 1; }));
  EXPECT_TRUE(failures[0].contains(daemon.HostPort())) << failures[0].toStdString();
  EXPECT_TRUE(trx.Offline());
  EXPECT_EQ(FreqWindowText(trx, 1).freq, QStringLiteral("Offline"));
  EXPECT_FALSE(trx.SetFrequency(7000000));  // nothing to send it to; the state stays
  // 14000000 is the state's frequency before any reply, and it is left unchanged.
  EXPECT_EQ(trx.Freq(), 14000000u);

  ASSERT_TRUE(daemon.Start());
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 145000000u; }, 8000));
  EXPECT_FALSE(trx.Offline());
  EXPECT_FALSE(FreqWindowText(trx, 1).offline);

  daemon.Kill();
  ASSERT_TRUE(ProcessUntil([&] { return failures.size() == 2; }));
  EXPECT_TRUE(FreqWindowText(trx, 1).offline);
  // Several reconnection attempts later there is still only the one report per outage.
  ProcessUntil([] { return false; }, 2500);
  EXPECT_EQ(failures.size(), 2);

  ASSERT_TRUE(daemon.Start());  // the dummy radio starts over on 145 MHz
  daemon.Command(QStringLiteral("+\\set_freq 3550000"));
  // Each outage raises CatFailed only once, the recovery adds no failure, and no message box
  // appears at any point.
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 3550000u; }, 8000));
  EXPECT_EQ(failures.size(), 2);
  EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST(Rigctld, DaemonStartedByTheLoggerIsStoppedWithCat) {
  // startDaemon makes the client launch rigctld on this free port itself, so no TRigctldDaemon is
  // used.
  const int port = FreeLocalPort();
  TMessageRecorder messages;
  TRigctldBench b(port, /*startDaemon=*/true);
  TTrxData& trx = b.Create();
  ASSERT_TRUE(ProcessUntil([&] { return trx.Freq() == 145000000u; }, 8000));
  EXPECT_TRUE(messages.Texts().isEmpty());  // the daemon's start-up is not an outage
  QProcess* process = b.Client().Daemon();
  ASSERT_NE(process, nullptr);
  EXPECT_TRUE(process->arguments().contains(QStringLiteral("RIG")));
  // StopCat removes the client and stops the process it started, so the port no longer accepts
  // connections within 500 ms.
  trx.StopCat();
  EXPECT_EQ(trx.Rigctld(1), nullptr);
  QTcpSocket probe;
  probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
  EXPECT_FALSE(probe.waitForConnected(500));
}

TEST(Rigctld, PeerBreakingTheProtocolIsDroppedAndCalledAgain) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  int connections = 0;
  // Every connection gets 5000 bytes with no line end, beyond the reader's line limit.
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      ++connections;
      s->write(QByteArray(5000, 'A'));  // no line end, ever
    }
  });
  TRigctldBench b(server.serverPort());
  QStringList failures;
  TTrxData& trx = b.Create([&](TTrxData& t) {
    QObject::connect(&t, &TTrxData::CatFailed, [&](const QString& message) { failures << message; });
  });
  // The client drops the peer and calls again (at least two connections), reports a failure naming
  // the line limit ("longer than"), and keeps the starting frequency.
  ASSERT_TRUE(ProcessUntil([&] { return connections >= 2; }, 5000));
  ASSERT_TRUE(ProcessUntil([&] { return !failures.isEmpty(); }));
  EXPECT_TRUE(failures[0].contains(QStringLiteral("longer than"))) << failures[0].toStdString();
  EXPECT_EQ(trx.Freq(), 14000000u);
}
