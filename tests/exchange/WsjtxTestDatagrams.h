#pragma once
// Datagrams of the digital-mode programs' UDP protocol, built here with QDataStream as the
// senders build them (Qt 5.4 stream format, big-endian), independently of the reader and
// writer under test.
#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QTime>

#include <functional>

namespace wsjtx_test {

inline QByteArray Datagram(quint32 type, const std::function<void(QDataStream&)>& body, quint32 schema = 2,
                           quint32 magic = 0xADBCCBDA) {
  QByteArray out;
  QDataStream s(&out, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_5_4);
  s << magic << schema << type << QByteArray("WSJT-X");
  if (body) body(s);
  return out;
}

inline QByteArray Utf8(const QString& text) { return text.toUtf8(); }

inline QByteArray LoggedAdif(const QByteArray& adif) {
  return Datagram(12, [&](QDataStream& s) { s << adif; });
}

// An ADIF text as the programs send it: a short header, then one record.
inline QByteArray AdifText(const QByteArray& record) {
  return "\n<adif_ver:5>3.1.0\n<programid:6>WSJT-X\n<EOH>\n" + record + " <EOR>";
}

struct TQsoLoggedFields {
  QDateTime off, on;
  QString call = QStringLiteral("K1ABC"), grid = QStringLiteral("FN42");
  quint64 freq = 14074000;
  QString mode = QStringLiteral("FT8");
};

inline QByteArray QsoLogged(const TQsoLoggedFields& f) {
  return Datagram(5, [&](QDataStream& s) {
    s << f.off << Utf8(f.call) << Utf8(f.grid) << f.freq << Utf8(f.mode) << Utf8("-10") << Utf8("-12")
      << Utf8("100") << Utf8("tnx") << Utf8("Bob") << f.on << Utf8("") << Utf8("W9XYZ") << Utf8("EN52")
      << Utf8("") << Utf8("") << Utf8("");
  });
}

}  // namespace wsjtx_test
