#include "common/CodePage.h"

#include <QLocale>

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace {

std::mutex gCodePageMutex;
std::shared_ptr<const TCodePage> gCurrent;
std::function<void(const QString&)> gNotifier;
std::atomic<bool> gLossReported{false};

}  // namespace

std::shared_ptr<const TCodePage> TCodePage::Create(const QString& name) {
  const QByteArray iconvName = name.toLatin1();
  iconv_t cd = iconv_open("UTF-16LE", iconvName.constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  std::shared_ptr<TCodePage> cp(new TCodePage);
  cp->name_ = name.toUpper();
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char outBuf[8] = {};
    char* inPtr = &in;
    char* outPtr = outBuf;
    size_t inLeft = 1;
    size_t outLeft = sizeof outBuf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    char16_t u = static_cast<char16_t>(b);  // bytes the code page leaves undefined keep their value
    if (r != static_cast<size_t>(-1) && outLeft == sizeof outBuf - 2) {
      u = static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) | (static_cast<unsigned char>(outBuf[1]) << 8));
    }
    cp->toUnicode_[static_cast<size_t>(b)] = u;
  }
  iconv_close(cd);
  // Build the reverse map; the first byte wins where two bytes share a character.
  for (int b = 255; b >= 0; --b) cp->fromUnicode_[cp->toUnicode_[static_cast<size_t>(b)]] = static_cast<unsigned char>(b);
  return cp;
}

QString TCodePage::ToUnicode(const char* data, qsizetype size) const {
  QString out(size, Qt::Uninitialized);
  QChar* dst = out.data();
  for (qsizetype i = 0; i < size; ++i) dst[i] = QChar(toUnicode_[static_cast<unsigned char>(data[i])]);
  return out;
}

void TCodePage::ToUnicode(const char* data, qsizetype size, QString* out) const {
  // An empty value leaves a string that never held one alone: resizing a null string
  // allocates, and most fields of a contact are empty.
  if (size == 0) {
    out->truncate(0);
    return;
  }
  out->resize(size);
  QChar* dst = out->data();
  for (qsizetype i = 0; i < size; ++i) dst[i] = QChar(toUnicode_[static_cast<unsigned char>(data[i])]);
}

QByteArray TCodePage::FromUnicode(QStringView text, bool* lost) const {
  QByteArray out(text.size(), Qt::Uninitialized);
  bool anyLost = false;
  char* dst = out.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u < 0x80 && toUnicode_[u] == u) {
      dst[i] = static_cast<char>(u);
      continue;
    }
    const auto it = fromUnicode_.find(u);
    if (it == fromUnicode_.end()) {
      dst[i] = '?';
      anyLost = true;
    } else {
      dst[i] = static_cast<char>(it->second);
    }
  }
  if (lost) *lost = anyLost;
  return out;
}

bool TCodePage::CanEncode(QStringView text) const {
  bool lost = false;
  FromUnicode(text, &lost);
  return !lost;
}

QString DefaultCodePageName(const QString& localeName) {
  const QString lang = localeName.left(2).toLower();
  static const char* const kCyrillic[] = {"ru", "uk", "be", "bg", "sr"};
  for (const char* c : kCyrillic) {
    if (lang == QLatin1String(c)) return QStringLiteral("CP1251");
  }
  return QStringLiteral("CP1252");
}

std::shared_ptr<const TCodePage> CurrentCodePage() {
  std::lock_guard<std::mutex> lock(gCodePageMutex);
  if (!gCurrent) gCurrent = TCodePage::Create(DefaultCodePageName(QLocale::system().name()));
  return gCurrent;
}

bool SetCurrentCodePage(const QString& name) {
  const QString wanted = name.trimmed().isEmpty() ? DefaultCodePageName(QLocale::system().name()) : name.trimmed();
  auto cp = TCodePage::Create(wanted);
  if (!cp) return false;
  std::lock_guard<std::mutex> lock(gCodePageMutex);
  gCurrent = std::move(cp);
  return true;
}

void SetLostCharacterNotifier(std::function<void(const QString&)> notifier) {
  std::lock_guard<std::mutex> lock(gCodePageMutex);
  gNotifier = std::move(notifier);
  gLossReported = false;
}

QByteArray EncodeLegacy(QStringView text) {
  const auto cp = CurrentCodePage();
  bool lost = false;
  QByteArray bytes = cp->FromUnicode(text, &lost);
  if (lost && !gLossReported.exchange(true)) {
    std::function<void(const QString&)> notify;
    {
      std::lock_guard<std::mutex> lock(gCodePageMutex);
      notify = gNotifier;
    }
    if (notify) notify(cp->Name());
  }
  return bytes;
}

QString DecodeLegacy(const char* data, qsizetype size) { return CurrentCodePage()->ToUnicode(data, size); }
