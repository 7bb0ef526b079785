#include "keying/WinKeyReply.h"

TWinKeyReply ScanWinKeyReply(const QByteArray& bytes) {
  TWinKeyReply r;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const uint8_t b = uint8_t(bytes[i]);
    r.used = int(i + 1);
    if ((b & 0xC0) == 0xC0) {
      ++r.statusCount;
      r.lastStatus = b;
    } else if ((b & 0xC0) == 0x80) {
      r.speedPot = b & 0x3F;
    } else {
      r.answer = b;
      return r;
    }
  }
  return r;
}
