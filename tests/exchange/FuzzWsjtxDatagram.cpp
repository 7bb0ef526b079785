// Datagram bytes through the reader, and a contact message's record through the ADIF
// reader and the QSO Logged conversion, as the listener handles them.
#include "exchange/WsjtxContact.h"
#include "exchange/WsjtxDatagram.h"

#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > size_t(wsjtx::kMaxDatagram) + 16) return 0;
  wsjtx::TMessage m;
  if (wsjtx::ReadDatagram(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &m) !=
      wsjtx::TReadResult::Ok)
    return 0;
  TWsjtxContact contact;
  if (const auto* a = std::get_if<wsjtx::TLoggedAdif>(&m.body)) {
    ContactFromAdif(*a, TAdifSettings(), &contact);
  } else if (const auto* q = std::get_if<wsjtx::TQsoLogged>(&m.body)) {
    contact = ContactFromQsoLogged(*q);
  } else if (const auto* d = std::get_if<wsjtx::TDecode>(&m.body)) {
    const QString call = DecodedCall(d->message);
    if (call.size() > d->message.size()) std::abort();
  }
  return 0;
}
