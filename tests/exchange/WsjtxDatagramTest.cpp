// The datagram reader against datagrams built in the test; the call of decoded lines.
#include "exchange/WsjtxContact.h"
#include "exchange/WsjtxDatagram.h"
#include "WsjtxTestDatagrams.h"

#include <gtest/gtest.h>

#include <variant>

using namespace wsjtx_test;
using wsjtx::TReadResult;

namespace {

TReadResult Read(const QByteArray& d, wsjtx::TMessage* m = nullptr) {
  wsjtx::TMessage local;
  return wsjtx::ReadDatagram(d, m ? m : &local);
}

QDateTime Utc(int h, int m, int s) { return QDateTime(QDate(2024, 5, 1), QTime(h, m, s), Qt::UTC); }

}  // namespace

TEST(WsjtxDatagram, HeartbeatStatusAndDecode) {
  wsjtx::TMessage m;
  ASSERT_EQ(Read(Datagram(0, [](QDataStream& s) { s << quint32(3) << Utf8("2.6.1") << Utf8("abc"); }), &m),
            TReadResult::Ok);
  EXPECT_EQ(m.id, "WSJT-X");
  EXPECT_EQ(std::get<wsjtx::THeartbeat>(m.body).maxSchema, 3u);
  EXPECT_EQ(std::get<wsjtx::THeartbeat>(m.body).version, "2.6.1");

  // Status with every field a current sender writes, the unused trailing ones included.
  const QByteArray status = Datagram(1, [](QDataStream& s) {
    s << quint64(7074000) << Utf8("FT8") << Utf8("DL1ABC") << Utf8("-05") << Utf8("FT8") << true << false << true
      << quint32(1500) << quint32(1200) << Utf8("W9XYZ") << Utf8("EN52") << Utf8("JO62") << false << Utf8("")
      << false << quint8(0) << quint32(0xFFFFFFFF) << quint32(0xFFFFFFFF) << Utf8("Default") << Utf8("");
  });
  ASSERT_EQ(Read(status, &m), TReadResult::Ok);
  const auto& st = std::get<wsjtx::TStatus>(m.body);
  EXPECT_EQ(st.dialFrequency, 7074000u);
  EXPECT_EQ(st.mode, "FT8");
  EXPECT_EQ(st.dxCall, "DL1ABC");
  EXPECT_TRUE(st.txEnabled);
  EXPECT_EQ(st.deGrid, "EN52");

  const QByteArray decode = Datagram(2, [](QDataStream& s) {
    s << true << QTime(12, 30, 15) << qint32(-7) << 0.2 << quint32(1234) << Utf8("~") << Utf8("CQ DX K1ABC FN42")
      << false << false;
  });
  ASSERT_EQ(Read(decode, &m), TReadResult::Ok);
  const auto& d = std::get<wsjtx::TDecode>(m.body);
  EXPECT_EQ(d.time, QTime(12, 30, 15));
  EXPECT_EQ(d.snr, -7);
  EXPECT_DOUBLE_EQ(d.deltaTime, 0.2);
  EXPECT_EQ(d.message, "CQ DX K1ABC FN42");
}

TEST(WsjtxDatagram, QsoLoggedTimesAndOffsets) {
  TQsoLoggedFields f;
  f.on = Utc(10, 0, 5);
  f.off = Utc(10, 1, 0);
  wsjtx::TMessage m;
  ASSERT_EQ(Read(QsoLogged(f), &m), TReadResult::Ok);
  const auto& q = std::get<wsjtx::TQsoLogged>(m.body);
  EXPECT_EQ(q.on, f.on);
  EXPECT_EQ(q.txFrequency, 14074000u);
  EXPECT_EQ(q.myCall, "W9XYZ");
  // A time given with an offset from UTC is turned into UTC.
  f.on = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 5), Qt::OffsetFromUTC, 7200);
  ASSERT_EQ(Read(QsoLogged(f), &m), TReadResult::Ok);
  EXPECT_EQ(std::get<wsjtx::TQsoLogged>(m.body).on, f.on);
  EXPECT_EQ(std::get<wsjtx::TQsoLogged>(m.body).on.timeSpec(), Qt::UTC);
  // The contact takes the start time, and the end time when no start was sent.
  TWsjtxContact c = ContactFromQsoLogged(std::get<wsjtx::TQsoLogged>(m.body));
  EXPECT_EQ(c.record.Text(TAdifField::TIME_ON), "100005");
  wsjtx::TQsoLogged noStart = std::get<wsjtx::TQsoLogged>(m.body);
  noStart.on = QDateTime();
  c = ContactFromQsoLogged(noStart);
  EXPECT_EQ(c.record.Text(TAdifField::TIME_ON), "100100");
  EXPECT_DOUBLE_EQ(c.record.Float(TAdifField::FREQ), 14.074);
}

TEST(WsjtxDatagram, EveryCutOffDatagramIsMalformed) {
  // A Logged ADIF datagram has no optional fields: every shorter prefix is cut off inside
  // the header, the id or the text.
  const QByteArray full = LoggedAdif(AdifText("<call:5>K1ABC"));
  ASSERT_EQ(Read(full), TReadResult::Ok);
  for (qsizetype n = 0; n < full.size(); ++n) EXPECT_EQ(Read(full.left(n)), TReadResult::Malformed) << n;
  // A QSO Logged cut inside its first string, and inside a later one.
  TQsoLoggedFields f;
  f.on = f.off = Utc(1, 2, 3);
  const QByteArray q = QsoLogged(f);
  EXPECT_EQ(Read(q.left(4 + 4 + 4 + 10 + 13 + 6)), TReadResult::Malformed);
  EXPECT_EQ(Read(q.left(q.size() - 2)), TReadResult::Malformed);
}

TEST(WsjtxDatagram, HostileAndForeignDatagrams) {
  struct Case {
    const char* what;
    QByteArray datagram;
    TReadResult expected;
  };
  const Case cases[] = {
      {"wrong magic", Datagram(0, [](QDataStream& s) { s << quint32(3); }, 2, 0xDEADBEEF), TReadResult::Malformed},
      {"string length past the end", Datagram(12, [](QDataStream& s) { s << quint32(1000) << quint32(0); }),
       TReadResult::Malformed},
      {"string length near 4 GiB", Datagram(12, [](QDataStream& s) { s << quint32(0xFFFFFFFE); }),
       TReadResult::Malformed},
      {"datagram above the UDP limit",
       Datagram(12, [](QDataStream& s) { s << QByteArray(70000, 'x'); }), TReadResult::Malformed},
      {"time spec of a named zone",
       Datagram(5, [](QDataStream& s) { s << qint64(2460000) << quint32(0) << quint8(3) << Utf8("Europe/Berlin"); }),
       TReadResult::Malformed},
      {"unknown schema", Datagram(0, [](QDataStream& s) { s << quint32(3); }, 4), TReadResult::Ignored},
      {"schema 0", Datagram(0, [](QDataStream& s) { s << quint32(3); }, 0), TReadResult::Ignored},
      {"unknown type", Datagram(99, [](QDataStream& s) { s << quint32(1); }), TReadResult::Ignored},
      {"type the listener does not act on (Replay)", Datagram(7, {}), TReadResult::Ignored},
      {"null text", Datagram(12, [](QDataStream& s) { s << QByteArray(); }), TReadResult::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.datagram), c.expected) << c.what;
}

TEST(WsjtxDatagram, WriterIsReadBack) {
  wsjtx::TMessage m;
  const QByteArray adif = AdifText("<call:5>K1ABC");
  ASSERT_EQ(Read(wsjtx::LoggedAdifDatagram("tovak", adif), &m), TReadResult::Ok);
  EXPECT_EQ(m.id, "tovak");
  EXPECT_EQ(std::get<wsjtx::TLoggedAdif>(m.body).adif, adif);
  // Byte for byte what a sender of schema 2 writes.
  QByteArray expected;
  QDataStream out(&expected, QIODevice::WriteOnly);
  out << quint32(0xADBCCBDA) << quint32(2) << quint32(12) << QByteArray("tovak") << adif;
  EXPECT_EQ(wsjtx::LoggedAdifDatagram("tovak", adif), expected);
}

TEST(WsjtxDatagram, CallOfDecodedLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"CQ K1ABC FN42", "K1ABC"},      {"CQ DX K1ABC FN42", "K1ABC"}, {"CQ POTA W9XYZ EN52", "W9XYZ"},
      {"K1ABC W9XYZ -12", "W9XYZ"},    {"K1ABC W9XYZ RR73", "W9XYZ"}, {"K1ABC <PJ4/W9XYZ> R-05", "PJ4/W9XYZ"},
      {"K1ABC RR73", ""},              {"CQ", ""},                    {"TNX 73 GL", ""},
      {"", ""},
  };
  for (const auto& [line, call] : cases) EXPECT_EQ(DecodedCall(line), call) << line;
}
