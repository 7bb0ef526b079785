#include "radio/CatDebugLog.h"

#include "common/DataFolder.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {
QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

TCatDebugLog::~TCatDebugLog() { Stop(); }

QString TCatDebugLog::Stars() { return QString(58, QLatin1Char('*')); }

bool TCatDebugLog::Start(const QString& fileName) {
  std::lock_guard lock(mutex_);
  if (file_.isOpen()) file_.close();
  EnsureFolder(DataFolder());
  file_.setFileName(DataPath(fileName));
  return OpenFresh();
}

void TCatDebugLog::SetMaxBytes(qint64 bytes) {
  std::lock_guard lock(mutex_);
  maxBytes_ = std::max<qint64>(bytes, 1024);
}

bool TCatDebugLog::OpenFresh() {
  // Created owner-only; a file left from before keeps its name but gets the same mode.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, DataFilePermissions())) return false;
  file_.setPermissions(DataFilePermissions());
  const QDateTime now = QDateTime::currentDateTime();
  const QString header = QStringLiteral("Debug started at ") + QLocale::system().toString(now.date(), QLocale::ShortFormat) +
                         QStringLiteral("  ") + now.time().toString(QStringLiteral("HH:mm:ss")) +
                         QStringLiteral(" Debug version = 1");
  WriteLines({Stars(), header, Stars()});
  return true;
}

void TCatDebugLog::Stop() {
  std::lock_guard lock(mutex_);
  if (file_.isOpen()) file_.close();
}

bool TCatDebugLog::IsOn() const {
  std::lock_guard lock(mutex_);
  return file_.isOpen();
}

QString TCatDebugLog::FilePath() const {
  std::lock_guard lock(mutex_);
  return file_.fileName();
}

void TCatDebugLog::WriteLines(const QStringList& lines) {
  for (const QString& line : lines) {
    file_.write(line.toLocal8Bit());
    file_.write("\n");
  }
  file_.flush();
  if (file_.size() <= maxBytes_) return;
  // Full: set the file aside and go on in a new one.
  const QString path = file_.fileName();
  file_.close();
  QFile::remove(PreviousFilePath(path));
  QFile::rename(path, PreviousFilePath(path));
  OpenFresh();
}

void TCatDebugLog::Log(const QString& text, const QByteArray& reply) {
  std::lock_guard lock(mutex_);
  if (!file_.isOpen()) return;
  const QString t = Now();
  WriteLines({Stars(), t + QStringLiteral("   ") + text,
              t + QStringLiteral("   ") + QString::fromLatin1(reply.toHex().toUpper()), Stars()});
}

void TCatDebugLog::LogWriteStr(const QByteArray& text) {
  std::lock_guard lock(mutex_);
  if (!file_.isOpen()) return;
  WriteLines({Now() + QStringLiteral(": WriteStr = ") + QString::fromLatin1(text)});
}

void TCatDebugLog::LogWrite(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  if (!file_.isOpen()) return;
  WriteLines(QStringList{Now() + QStringLiteral(": Write = ")} + HexDump(bytes));
}

QStringList TCatDebugLog::HexDump(const QByteArray& bytes) {
  QStringList lines;
  for (qsizetype at = 0; at < bytes.size(); at += 8) {
    QString hex, chars;
    const qsizetype end = std::min<qsizetype>(at + 8, bytes.size());
    for (qsizetype i = at; i < end; ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
      chars += b < 25 ? QLatin1Char('.') : QChar(QLatin1Char(static_cast<char>(b)));
    }
    hex += QString(static_cast<int>(3 * (8 - (end - at))), QLatin1Char(' '));
    lines << QStringLiteral("%1: ").arg(at / 8 * 10, 4, 10, QLatin1Char('0')) + hex + QStringLiteral("    ") + chars;
  }
  return lines;
}
