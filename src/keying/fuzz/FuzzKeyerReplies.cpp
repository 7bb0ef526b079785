// Bytes a keyer sends back: cwdaemon's echo datagrams and the WinKey2 chip's status,
// speed-pot and answer bytes.
#include "keying/CwDaemonReply.h"
#include "keying/WinKeyReply.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  (void)ParseCwDaemonEcho(bytes);
  QByteArray rest = bytes;
  while (!rest.isEmpty()) {
    const TWinKeyReply r = ScanWinKeyReply(rest);
    if (r.used <= 0 || r.used > rest.size()) __builtin_trap();
    rest.remove(0, r.used);
  }
  return 0;
}
