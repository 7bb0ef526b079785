#include "settings/WindowNames.h"

#include <atomic>

namespace {
std::atomic<bool> gContest{false};

QString Decorated(const QString& windowName, const char* suffix) {
  const QString base = WindowBaseName(windowName);
  const bool contestName = IsContestConfiguration() && !base.contains(QLatin1String("Contest"));
  return base + (contestName ? QStringLiteral("Contest") : QString()) + QLatin1String(suffix);
}
}  // namespace

bool IsContestConfiguration() { return gContest.load(); }
void SetContestConfiguration(bool contest) { gContest.store(contest); }

QString WindowBaseName(const QString& windowName) {
  const qsizetype at = windowName.indexOf(QLatin1String("Form"));
  return at < 0 ? windowName : windowName.left(at);
}

QString WindowMenuName(const QString& windowName) { return Decorated(windowName, "Menu"); }
QString WindowButtonName(const QString& windowName) { return Decorated(windowName, "Button"); }
