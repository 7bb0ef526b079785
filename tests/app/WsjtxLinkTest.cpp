// The link to digital-mode programs in the log context: the transceiver state follows the
// sender's Status without CAT, heartbeats show the peer, decoded calls that would be new
// are announced when asked, "ask first" logs nothing by itself, and a contact that arrives
// while a record is edited waits for the edit's end. Datagrams go over UDP on 127.0.0.1.
#include "app/LogContext.h"
#include "app/WsjtxLink.h"
#include "callsign/FndCall.h"
#include "exchange/WsjtxListener.h"
#include "log/DataMod.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QDataStream>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Builds one datagram: the fixed header the listener checks, then the message type and the sender
// id "JTDX", which the peer signals report, then whatever the body writes.
QByteArray Datagram(quint32 type, const std::function<void(QDataStream&)>& body) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  // Pins the stream format so the encoding of the bodies' doubles and QTime values does not depend
  // on the Qt default.
  s.setVersion(QDataStream::Qt_5_4);
  s << quint32(0xADBCCBDA) << quint32(2) << type << QByteArray("JTDX");
  body(s);
  return out;
}

// A type-1 datagram with the dial frequency and the mode name, which the tests read back from the
// transceiver state; the mode is written twice, with empty fields between and two false flags
// after.
QByteArray Status(quint64 dial, const char* mode) {
  return Datagram(1, [&](QDataStream& s) {
    s << dial << QByteArray(mode) << QByteArray() << QByteArray() << QByteArray(mode) << false << false;
  });
}

// A type-2 decode whose -9 report, together with the 40 m band from the last Status, shows up in
// the announcement text checked below.
QByteArray Decode(const char* message) {
  return Datagram(2, [&](QDataStream& s) {
    s << true << QTime(12, 0) << qint32(-9) << 0.1 << quint32(900) << QByteArray("~") << QByteArray(message) << false
      << false;
  });
}

// A type-12 contact: the ADIF record placed after an <EOH> end of header and closed by <EOR>.
QByteArray Adif(const QByteArray& record) {
  return Datagram(12, [&](QDataStream& s) { s << QByteArray("<EOH>" + record + "<EOR>"); });
}

class WsjtxLinkTest : public ::testing::Test {
 protected:
  // Each test gets a new empty log in its own folder and a transceiver without CAT; the three
  // lambdas record every message, peer change and contact confirmation the link emits.
  void SetUp() override {
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    TLogContextSettings s;
    s.main = &main_;
    s.readOnlyPlan = true;
    ASSERT_TRUE(context_.Create(s));
    QString error;
    ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/a.tvk"), &error)) << error.toStdString();
    context_.CreateTrx(&main_, nullptr);
    link_ = std::make_unique<TWsjtxLink>(context_);
    QObject::connect(link_.get(), &TWsjtxLink::Message, [this](const QString& text, bool) { messages_ << text; });
    QObject::connect(link_.get(), &TWsjtxLink::PeerChanged,
                     [this](const QString& id, bool on) { peers_ << id + (on ? " on" : " off"); });
    QObject::connect(link_.get(), &TWsjtxLink::ConfirmContact,
                     [this](const TWsjtxContact& c) { asked_.push_back(c); });
  }
  void Start(bool autoLog, bool announce) {
    TWsjtxSettings w;
    w.enabled = true;
    // Port 0 lets the system choose a free port; Send reads it back through Port().
    w.port = 0;
    w.autoLog = autoLog;
    w.announceNew = announce;
    ASSERT_TRUE(link_->Apply(w));
  }
  void Send(const std::vector<QByteArray>& datagrams) {
    // Delivery is asynchronous, so Send waits until the listener has counted every datagram
    // written here; the ASSERT fails the test if that count is never reached.
    const qint64 before = link_->Listener().Counters().received;
    for (const QByteArray& d : datagrams) sender_.writeDatagram(d, QHostAddress::LocalHost, link_->Port());
    ASSERT_TRUE(ProcessUntil(
        [&] { return link_->Listener().Counters().received == before + qint64(datagrams.size()); }));
  }
  TTarnTable& Log() { return context_.DataMod().LogTable; }

  TTestDataFolder folder_;
  TTvIniFile main_{folder_.File("tovak.ini")};
  TLogContext context_;
  std::unique_ptr<TWsjtxLink> link_;
  QStringList messages_, peers_;
  std::vector<TWsjtxContact> asked_;
  QUdpSocket sender_;
};

}  // namespace

TEST_F(WsjtxLinkTest, StatusHeartbeatAndAnnouncedDecodes) {
  Start(true, true);
  // Without CAT nothing else sets the frequency, so the values checked next can only come from the
  // Status datagram.
  ASSERT_EQ(context_.Trx()->CatType(), TTrxData::CatNone);
  Send({Status(7074000, "FT8")});
  EXPECT_EQ(context_.Trx()->Frequency(), 7074000u);
  EXPECT_EQ(context_.Trx()->ModeName(), "FT8");
  EXPECT_EQ(peers_, QStringList{"JTDX on"});
  // A worked country on this band and mode is not new; an unworked one is, once.
  Send({Adif("<call:5>DL1AB <mode:3>FT8 <qso_date:8>20240501 <time_on:4>1000 <band:3>40m")});
  // Drops any message caused by logging the ADIF contact, so only the decodes are counted.
  messages_.clear();
  // Of the four, DL2XY is a country already worked on 40 m FT8, JA1XYZ is new and announced on its
  // first decode only, and TNX 73 carries no call; hence exactly one message.
  Send({Decode("CQ DL2XY JO62"), Decode("CQ DX JA1XYZ PM95"), Decode("W9XYZ JA1XYZ -10"), Decode("TNX 73")});
  ASSERT_EQ(messages_.size(), 1) << messages_.join('\n').toStdString();
  EXPECT_TRUE(messages_[0].contains("JA1XYZ -9 dB 40M FT8: new-country")) << messages_[0].toStdString();
  // The sender closing shows the peer gone.
  Send({Datagram(6, [](QDataStream&) {})});
  EXPECT_EQ(peers_, (QStringList{"JTDX on", "JTDX off"}));
}

TEST_F(WsjtxLinkTest, AnnouncingIsOffByDefault) {
  Start(true, false);
  Send({Status(14074000, "FT8"), Decode("CQ JA1XYZ PM95")});
  // With announcing turned off, no message may mention the decoded call.
  for (const QString& m : messages_) EXPECT_FALSE(m.contains("JA1XYZ")) << m.toStdString();
}

TEST_F(WsjtxLinkTest, AskFirstLogsOnlyWhatIsConfirmed) {
  // With autoLog off the contact is only offered through ConfirmContact; the log stays empty until
  // LogContact is called with it.
  Start(false, false);
  Send({Adif("<call:5>DL1AB <mode:3>FT8 <qso_date:8>20240501 <time_on:4>1000 <band:3>40m")});
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(Log().RecordCount(), 0);
  link_->LogContact(asked_[0]);
  EXPECT_EQ(Log().RecordCount(), 1);
}

TEST_F(WsjtxLinkTest, ContactWaitsForTheEndOfAnEdit) {
  Start(true, false);
  // Append plus an edited field leave the table in Insert, so the arriving contact must not be
  // written into that record.
  Log().Append();
  Log().FieldByName("Call")->SetAsString("OK1AA");
  Send({Adif("<call:5>DL1AB <mode:3>FT8 <qso_date:8>20240501 <time_on:4>1000 <band:3>40m")});
  EXPECT_EQ(link_->Waiting(), 1);
  EXPECT_EQ(Log().State(), TDataSetState::Insert);  // the operator's new record is left alone
  Log().Post();
  // The queued contact goes in only after Post, on the event loop, hence the wait; the count of
  // two is the operator's record plus DL1AB.
  ASSERT_TRUE(ProcessUntil([&] { return link_->Waiting() == 0; }));
  EXPECT_EQ(Log().RecordCount(), 2);
  EXPECT_TRUE(Log().Locate("Call", {"DL1AB"}));
}

TEST_F(WsjtxLinkTest, AnAddressThatCannotBeBoundIsReported) {
  TWsjtxSettings w;
  w.enabled = true;
  w.address = "not-an-address";
  // Apply fails for an address that can not be bound, reports it through Message, and leaves the
  // link not listening.
  EXPECT_FALSE(link_->Apply(w));
  ASSERT_FALSE(messages_.isEmpty());
  EXPECT_TRUE(messages_.back().contains("can not listen on not-an-address")) << messages_.back().toStdString();
  EXPECT_FALSE(link_->Listening());
}
