#include "keying/MorseCode.h"

#include <algorithm>

namespace {
struct TCode {
  char16_t c;
  const char* pattern;
};

// International Morse code: letters, figures and the punctuation keyers commonly send.
constexpr TCode kCodes[] = {
    {u'A', ".-"},     {u'B', "-..."},   {u'C', "-.-."},   {u'D', "-.."},    {u'E', "."},
    {u'F', "..-."},   {u'G', "--."},    {u'H', "...."},   {u'I', ".."},     {u'J', ".---"},
    {u'K', "-.-"},    {u'L', ".-.."},   {u'M', "--"},     {u'N', "-."},     {u'O', "---"},
    {u'P', ".--."},   {u'Q', "--.-"},   {u'R', ".-."},    {u'S', "..."},    {u'T', "-"},
    {u'U', "..-"},    {u'V', "...-"},   {u'W', ".--"},    {u'X', "-..-"},   {u'Y', "-.--"},
    {u'Z', "--.."},   {u'0', "-----"},  {u'1', ".----"},  {u'2', "..---"},  {u'3', "...--"},
    {u'4', "....-"},  {u'5', "....."},  {u'6', "-...."},  {u'7', "--..."},  {u'8', "---.."},
    {u'9', "----."},  {u'.', ".-.-.-"}, {u',', "--..--"}, {u'?', "..--.."}, {u'/', "-..-."},
    {u'=', "-...-"},  {u'+', ".-.-."},  {u'-', "-....-"}, {u'(', "-.--."},  {u')', "-.--.-"},
    {u':', "---..."}, {u';', "-.-.-."}, {u'\'', ".----."}, {u'"', ".-..-."}, {u'@', ".--.-."},
    {u'!', "-.-.--"}, {u'&', ".-..."},
};
}  // namespace

QString MorsePattern(QChar c) {
  const char16_t u = c.toUpper().unicode();
  for (const TCode& code : kCodes)
    if (code.c == u) return QString::fromLatin1(code.pattern);
  return {};
}

int64_t TMorseTiming::DotUs() const {
  const int speed = std::max(cpm, 1);
  return (6000LL * 1000 + speed / 2) / speed;
}

std::vector<TKeyStep> CharSteps(QChar c, const TMorseTiming& timing) {
  const int64_t dot = timing.DotUs();
  std::vector<TKeyStep> steps;
  if (c == QLatin1Char(' ')) {
    steps.push_back({false, 4 * dot});
    return steps;
  }
  const QString pattern = MorsePattern(c);
  const int ratio = std::clamp(timing.ratio, 1, 10);
  const int delay = std::clamp(timing.delay, 1, 10);
  for (int i = 0; i < pattern.size(); ++i) {
    steps.push_back({true, pattern[i] == QLatin1Char('-') ? ratio * dot : dot});
    steps.push_back({false, i + 1 < pattern.size() ? dot : delay * dot});
  }
  return steps;
}

std::vector<int64_t> TextDurationsUs(const QString& text, const TMorseTiming& timing) {
  std::vector<int64_t> out;
  for (QChar c : text) {
    for (const TKeyStep& s : CharSteps(c, timing)) {
      const bool wantDown = out.size() % 2 == 0;
      if (s.down == wantDown) {
        out.push_back(s.us);
      } else if (!s.down && !out.empty()) {
        out.back() += s.us;  // a space lengthens the gap before it
      }
    }
  }
  return out;
}
