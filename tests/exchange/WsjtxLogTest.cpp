// Contacts from digital-mode programs into the log: datagrams built in the test, sent over
// UDP on 127.0.0.1 to the listener, logged through the log context.
#include "ExchangeLogFixture.h"
#include "WsjtxTestDatagrams.h"
#include "exchange/WsjtxListener.h"
#include "exchange/WsjtxLogger.h"

#include <QFileInfo>
#include <QUdpSocket>

using namespace wsjtx_test;

namespace {

class WsjtxLogTest : public TExchangeLogFixture {
 protected:
  void SetUp() override {
    TExchangeLogFixture::SetUp();
    if (HasFatalFailure()) return;
    logger_ = std::make_unique<TWsjtxLogger>(ImportEnv(), [this](const QString& call, const QString& band,
                                                                 const QString& mode) {
      return CallStatus(context_.StatusContext(), call, band, mode);
    });
    QObject::connect(&listener_, &TWsjtxListener::Contact, [this](const QString&, const TWsjtxContact& c) {
      results_.push_back(logger_->Log(c));
    });
    QString error;
    ASSERT_TRUE(listener_.Start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
  }

  // Sends the datagrams and waits until the listener has received them all.
  void Send(const std::vector<QByteArray>& datagrams) {
    const qint64 before = listener_.Counters().received;
    for (const QByteArray& d : datagrams) sender_.writeDatagram(d, QHostAddress::LocalHost, listener_.Port());
    ASSERT_TRUE(ProcessUntil([&] { return listener_.Counters().received == before + qint64(datagrams.size()); }));
  }

  // The log's record of the call, or false.
  bool Find(const QString& call) { return Log().Locate("Call", {call}); }
  QString Get(const char* field) { return Log().FieldByName(field)->AsString(); }

  TWsjtxListener listener_;
  std::unique_ptr<TWsjtxLogger> logger_;
  std::vector<TWsjtxLogResult> results_;
  QUdpSocket sender_;
};

}  // namespace

TEST_F(WsjtxLogTest, LoggedAdifForFt8AndFt4) {
  TStationProfile p;
  p.call = "W9XYZ";
  p.locator = "EN52WA";
  WriteStationProfile(profiles_, "Home", p);
  context_.SelectStationProfile("Home");
  const QString path = Dm().LogPath();
  const qint64 sizeBefore = QFileInfo(path).size();
  Send({LoggedAdif(AdifText("<call:5>DL1AB <gridsquare:4>JO62 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 "
                            "<qso_date:8>20240501 <time_on:6>101500 <qso_date_off:8>20240501 <time_off:6>101600 "
                            "<band:3>20m <freq:9>14.075500")),
        LoggedAdif(AdifText("<call:6>JA1XYZ <mode:4>MFSK <submode:3>FT4 <qso_date:8>20240501 <time_on:6>102000 "
                            "<band:3>40m <freq:8>7.047500"))});
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].outcome, TWsjtxLogResult::Logged);
  EXPECT_EQ(StatusWords(results_[0].status), "new-country");
  ASSERT_EQ(Log().RecordCount(), 2);
  ASSERT_TRUE(Find("DL1AB"));
  EXPECT_EQ(Get("Mode"), "FT8");
  EXPECT_EQ(Get("Band").toUpper(), "20M");
  EXPECT_EQ(Get("Country"), "DL");
  EXPECT_EQ(Get("RSTS"), "-10");
  EXPECT_EQ(Get("Operator"), "W9XYZ");     // the station profile
  EXPECT_EQ(Get("MyLocator"), "EN52WA");
  ASSERT_TRUE(Find("JA1XYZ"));
  EXPECT_EQ(Get("Mode"), "FT4");  // not MFSK
  EXPECT_EQ(Get("Band").toUpper(), "40M");
  // The statistics know the contacts at once, and the log is saved without being asked.
  EXPECT_TRUE(context_.Statistics().IsWorked("DL"));
  EXPECT_TRUE(ProcessUntil([&] { return QFileInfo(path).size() != sizeBefore; }));
}

// The band and mode a program writes in its own spelling are stored as the band plan
// spells them, and reported so.
TEST_F(WsjtxLogTest, BandAndModeTakeThePlanNames) {
  Send({LoggedAdif(AdifText("<call:5>DL1AB <mode:3>ft8 <qso_date:8>20240501 <time_on:6>101500 <band:3>15m "
                            "<freq:9>21.074500"))});
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].band, "15M");
  EXPECT_EQ(results_[0].mode, "FT8");
  ASSERT_TRUE(Find("DL1AB"));
  EXPECT_EQ(Get("Band"), "15M");
  EXPECT_EQ(Get("Mode"), "FT8");
}

TEST_F(WsjtxLogTest, QsoLoggedAloneAndBothMessagesLoggedOnce) {
  TQsoLoggedFields f;
  f.on = QDateTime(QDate(2024, 5, 1), QTime(11, 0, 15, 400), Qt::UTC);
  f.off = QDateTime(QDate(2024, 5, 1), QTime(11, 1, 0), Qt::UTC);
  f.call = "G4ABC";
  Send({QsoLogged(f)});
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].outcome, TWsjtxLogResult::Logged);
  ASSERT_TRUE(Find("G4ABC"));
  EXPECT_EQ(Get("Band").toUpper(), "20M");  // from the transmit frequency
  EXPECT_EQ(Get("Mode"), "FT8");
  EXPECT_EQ(Get("Name"), "Bob");

  // The same contact in both messages, in either order: one record, the second message
  // completing it. FT4 arrives as FT4 in one and MFSK/FT4 in the other.
  f.call = "F5XYZ";
  f.mode = "FT4";
  f.freq = 7047500;
  f.on = QDateTime(QDate(2024, 5, 1), QTime(11, 5, 30), Qt::UTC);
  Send({QsoLogged(f), LoggedAdif(AdifText("<call:5>F5XYZ <mode:4>MFSK <submode:3>FT4 <qso_date:8>20240501 "
                                          "<time_on:6>110530 <band:3>40m <comment:6>via UDP"))});
  Send({LoggedAdif(AdifText("<call:5>EA1AA <mode:3>FT8 <qso_date:8>20240501 <time_on:6>111000 <band:3>20m"))});
  f.call = "EA1AA";
  f.mode = "FT8";
  f.freq = 14074000;
  f.on = QDateTime(QDate(2024, 5, 1), QTime(11, 10, 0), Qt::UTC);
  Send({QsoLogged(f)});
  ASSERT_EQ(results_.size(), 5u);
  EXPECT_EQ(results_[2].outcome, TWsjtxLogResult::Merged);
  EXPECT_EQ(results_[4].outcome, TWsjtxLogResult::Merged);
  EXPECT_EQ(Log().RecordCount(), 3);
  ASSERT_TRUE(Find("F5XYZ"));
  EXPECT_EQ(Get("Mode"), "FT4");
  EXPECT_EQ(Get("Name"), "Bob");
  // A contact deleted by hand is not found as a duplicate any more.
  ASSERT_TRUE(Find("EA1AA"));
  Log().Delete();
  Send({QsoLogged(f)});
  EXPECT_EQ(results_.back().outcome, TWsjtxLogResult::Logged);
  EXPECT_EQ(Log().RecordCount(), 3);
}

TEST_F(WsjtxLogTest, BadDatagramsAreCountedAndChangeNothing) {
  const QByteArray good = LoggedAdif(AdifText("<call:5>K1ABC <mode:3>FT8 <qso_date:8>20240501 <time_on:4>1200"));
  Send({good.left(good.size() - 3),
        Datagram(12, [](QDataStream& s) { s << quint32(0x7FFFFFFF); }),
        Datagram(12, [](QDataStream& s) { s << QByteArray("<EOH> no record"); }),
        Datagram(0, [](QDataStream& s) { s << quint32(3); }, 9),
        Datagram(42, {}),
        QByteArray("hello")});
  EXPECT_EQ(listener_.Counters().malformed, 4);
  EXPECT_EQ(listener_.Counters().ignored, 2);
  EXPECT_TRUE(results_.empty());
  EXPECT_EQ(Log().RecordCount(), 0);
  // The listener goes on: a good datagram after them is logged.
  Send({good});
  EXPECT_EQ(Log().RecordCount(), 1);
  // A contact without its date is a bad record, kept in the bad-record file.
  Send({LoggedAdif(AdifText("<call:5>K2ABC <mode:3>FT8"))});
  EXPECT_EQ(results_.back().outcome, TWsjtxLogResult::Bad);
  EXPECT_TRUE(ReadWholeFile(BadRecordsPath()).contains("K2ABC"));
}

TEST_F(WsjtxLogTest, ContactWaitsWhileRecordIsEdited) {
  Add({{"Call", "OK1AA"}});
  ASSERT_TRUE(Find("OK1AA"));
  Log().Edit();
  Send({LoggedAdif(AdifText("<call:5>K1ABC <mode:3>FT8 <qso_date:8>20240501 <time_on:4>1200"))});
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].outcome, TWsjtxLogResult::Busy);
  EXPECT_EQ(Log().State(), TDataSetState::Edit);  // the operator's edit is left alone
  Log().Cancel();
}

TEST_F(WsjtxLogTest, HeartbeatAndStatusReachTheirListeners) {
  QString heartbeatId;
  quint64 dial = 0;
  QObject::connect(&listener_, &TWsjtxListener::Heartbeat,
                   [&](const QString& id, const wsjtx::THeartbeat&) { heartbeatId = id; });
  QObject::connect(&listener_, &TWsjtxListener::Status,
                   [&](const QString&, const wsjtx::TStatus& s) { dial = s.dialFrequency; });
  Send({Datagram(0, [](QDataStream& s) { s << quint32(3) << Utf8("2.6") << Utf8(""); }),
        Datagram(1, [](QDataStream& s) {
          s << quint64(10136000) << Utf8("FT8") << Utf8("") << Utf8("") << Utf8("FT8") << false << false;
        })});
  EXPECT_EQ(heartbeatId, "WSJT-X");
  EXPECT_EQ(dial, 10136000u);
}
