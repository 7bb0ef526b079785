/*
 * Builds the "Logged ADIF" datagram in the big-endian layout the reader parses: magic, schema,
 * type, then the sender's id and the ADIF text as length-prefixed byte strings.
 */
#include "exchange/WsjtxDatagram.h"

#include <QtEndian>

namespace wsjtx {
namespace {

void PutU32(QByteArray& out, std::uint32_t v) {
  char b[4];
  qToBigEndian(v, b);
  out.append(b, 4);
}

void PutUtf8(QByteArray& out, const QByteArray& bytes) {
  PutU32(out, std::uint32_t(bytes.size()));
  out.append(bytes);
}

}  // namespace

QByteArray LoggedAdifDatagram(const QString& id, const QByteArray& adif) {
  QByteArray out;
  PutU32(out, kMagic);
  PutU32(out, 2);
  PutU32(out, std::uint32_t(TType::LoggedAdif));
  PutUtf8(out, id.toUtf8());
  PutUtf8(out, adif);
  return out;
}

}  // namespace wsjtx
