/*
 * Compiles a LIKE mask into an upper-cased pattern and matches text against it. The constructor
 * replaces each run of "%" or "*" with one run marker and each "?" or "_" with a single-character
 * marker, so literal "*" or "?" in text cannot be mistaken for wildcards. MatchesUpper walks that
 * pattern with a single backtrack point.
 */
#include "table/TarnMask.h"

#include "table/TarnError.h"

#include <vector>

namespace {
// Counts every "%" or "*" written, also those merged into one run, so "%%" counts two.
constexpr int kMaxRuns = 30;
constexpr char16_t kRun = 0xF8FF;     // private-use markers so literal '*'/'?' never collide
constexpr char16_t kSingle = 0xF8FE;
}  // namespace

TTarnMask::TTarnMask(const QString& mask) {
  const QString upper = mask.toUpper();
  int runs = 0;
  for (qsizetype i = 0; i < upper.size(); ++i) {
    const QChar c = upper[i];
    if (c == QLatin1Char('%') || c == QLatin1Char('*')) {
      if (++runs > kMaxRuns)
        throw ETarnError(QStringLiteral("'%1' is an invalid mask at (%2)").arg(mask).arg(i + 1));
      // Consecutive run wildcards collapse into one marker.
      if (!pattern_.isEmpty() && pattern_.back() == QChar(kRun)) continue;
      pattern_ += QChar(kRun);
    } else if (c == QLatin1Char('?') || c == QLatin1Char('_')) {
      if (!pattern_.isEmpty() && pattern_.back() == QChar(kRun)) continue;  // absorbed by the run
      pattern_ += QChar(kSingle);
    } else {
      pattern_ += c;
    }
  }
}

bool TTarnMask::Matches(const QString& text) const { return MatchesUpper(text.toUpper()); }

bool TTarnMask::MatchesUpper(const QString& t) const {
  // Greedy matching with backtracking to the last run: linear in practice.
  const qsizetype pn = pattern_.size();
  const qsizetype tn = t.size();
  // starP and starS remember the last run and where in the text it started; on a mismatch that run
  // takes one more character and matching resumes just after it.
  qsizetype p = 0, s = 0, starP = -1, starS = 0;
  while (s < tn) {
    if (p < pn && pattern_[p] == QChar(kRun)) {
      starP = p++;
      starS = s;
    } else if (p < pn && (pattern_[p] == QChar(kSingle) || pattern_[p] == t[s])) {
      ++p;
      ++s;
    } else if (starP >= 0) {
      p = starP + 1;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pn && pattern_[p] == QChar(kRun)) ++p;
  // Leftover pattern is accepted only when it was all runs, so "AB%" matches "AB" but "AB?" does
  // not.
  return p == pn;
}
