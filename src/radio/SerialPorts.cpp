/*
 * Lists serial devices under a given root by scanning the sysfs tty class and /dev/serial/by-id. A
 * sysfs entry without a device link is skipped, and a ttyS entry is kept only when its type file
 * reads something other than empty or "0". The by-id names are added as they are, and the combined
 * list is sorted in natural order and then deduplicated.
 */
#include "radio/SerialPorts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
// Reads at most 64 bytes as Latin-1 and trims them. An unreadable file gives an empty string,
// which the caller treats like type "0".
QString ReadSmallFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.read(64)).trimmed();
}

// Orders ttyUSB2 before ttyUSB10: runs of digits compare by their value.
bool NaturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ie = i, je = j;
      while (ie < a.size() && a[ie].isDigit()) ++ie;
      while (je < b.size() && b[je].isDigit()) ++je;
      const QString na = a.mid(i, ie - i), nb = b.mid(j, je - j);
      // Leading zeros are stripped but one digit is kept, so "007" becomes "7" and "000" becomes
      // "0". A shorter run is then smaller, and runs of equal length compare as text. For example,
      // "ttyUSB2" comes before "ttyUSB10" because "2" has fewer digits than "10".
      const QString ta = QString(na).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
      const QString tb = QString(nb).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
      if (ta.size() != tb.size()) return ta.size() < tb.size();
      if (ta != tb) return ta < tb;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  // When one side runs out first, the side with fewer characters left sorts first, so a prefix
  // precedes its extensions.
  return a.size() - i < b.size() - j;
}
}  // namespace

QStringList SerialPortNames(const QString& root) {
  const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  QStringList ports;
  const QDir sys(base + QStringLiteral("sys/class/tty"));
  for (const QString& name : sys.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
    const QString dir = sys.filePath(name);
    if (!QFileInfo::exists(dir + QStringLiteral("/device"))) continue;  // virtual consoles, ptys
    if (name.startsWith(QLatin1String("ttyS"))) {
      // Every on-board UART slot has a node; only those with a known port type exist.
      const QString type = ReadSmallFile(dir + QStringLiteral("/type"));
      if (type.isEmpty() || type == QLatin1String("0")) continue;
    }
    ports << QStringLiteral("/dev/") + name;
  }
  const QDir byId(base + QStringLiteral("dev/serial/by-id"));
  for (const QString& name : byId.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    ports << QStringLiteral("/dev/serial/by-id/") + name;
  std::sort(ports.begin(), ports.end(), NaturalLess);
  // Only identical strings are merged; a by-id link and the device it points to are different
  // paths, so both stay.
  ports.removeDuplicates();
  return ports;
}

QStringList SerialPortChoices(const QString& current, const QString& root) {
  QStringList ports = SerialPortNames(root);
  // Appended after the sort, so an unknown current path is always last.
  if (!current.isEmpty() && !ports.contains(current)) ports << current;
  return ports;
}
