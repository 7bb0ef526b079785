/*
 * Maps an ADIF submode name to its parent mode. The kGroups table is expanded once into a
 * case-sorted list of submode and parent pairs. That list is turned once into a hash map keyed by
 * upper-case UTF-16 names. AdifSubmodeParent searches the map with an upper-cased copy of its
 * argument built on the stack.
 */
#include "exchange/AdifModes.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct TModeGroup {
  const char* mode;
  const char* submodes;  // separated by '|'
};

// Every ADIF mode that has submodes, with them.
const TModeGroup kGroups[] = {
    {"CHIP", "CHIP64|CHIP128"},
    {"CW", "PCW"},
    {"DIGITALVOICE", "C4FM|DMR|DSTAR|FREEDV|M17"},
    {"DOMINO", "DOM-M|DOM4|DOM5|DOM8|DOM11|DOM16|DOM22|DOM44|DOM88|DOMINOEX|DOMINOF"},
    {"DYNAMIC", "VARA HF|VARA SATELLITE|VARA FM 1200|VARA FM 9600"},
    {"HELL", "FMHELL|FSKHELL|HELL80|HELLX5|HELLX9|HFSK|PSKHELL|SLOWHELL"},
    {"ISCAT", "ISCAT-A|ISCAT-B"},
    {"JT4", "JT4A|JT4B|JT4C|JT4D|JT4E|JT4F|JT4G"},
    {"JT9", "JT9-1|JT9-2|JT9-5|JT9-10|JT9-30|JT9A|JT9B|JT9C|JT9D|JT9E|JT9E FAST|JT9F|JT9F FAST|JT9G|"
            "JT9G FAST|JT9H|JT9H FAST"},
    {"JT65", "JT65A|JT65B|JT65B2|JT65C|JT65C2"},
    {"MFSK", "FSQCALL|FST4|FST4W|FT4|JS8|JTMS|MFSK4|MFSK8|MFSK11|MFSK16|MFSK22|MFSK31|MFSK32|MFSK64|"
             "MFSK64L|MFSK128|MFSK128L|Q65"},
    {"OLIVIA", "OLIVIA 4/125|OLIVIA 4/250|OLIVIA 8/250|OLIVIA 8/500|OLIVIA 16/500|OLIVIA 16/1000|"
               "OLIVIA 32/1000"},
    {"OPERA", "OPERA-BEACON|OPERA-QSO"},
    {"PAC", "PAC2|PAC3|PAC4"},
    {"PAX", "PAX2"},
    {"PSK", "8PSK125|8PSK125F|8PSK125FL|8PSK250|8PSK250F|8PSK250FL|8PSK500|8PSK500F|8PSK1000|8PSK1000F|"
            "8PSK1200F|FSK31|PSK10|PSK31|PSK63|PSK63F|PSK63RC4|PSK63RC5|PSK63RC10|PSK63RC20|PSK63RC32|"
            "PSK125|PSK125RC4|PSK125RC5|PSK125RC10|PSK125RC12|PSK125RC16|PSK250|PSK250RC2|PSK250RC3|"
            "PSK250RC5|PSK250RC6|PSK250RC7|PSK500|PSK500RC2|PSK500RC3|PSK500RC4|PSK800RC2|PSK1000|"
            "PSK1000RC2|PSKAM10|PSKAM31|PSKAM50|PSKFEC31|QPSK31|QPSK63|QPSK125|QPSK250|QPSK500|SIM31"},
    {"QRA64", "QRA64A|QRA64B|QRA64C|QRA64D|QRA64E"},
    {"ROS", "ROS-EME|ROS-HF|ROS-MF"},
    {"RTTY", "ASCI"},
    {"SSB", "LSB|USB"},
    {"THOR", "THOR-M|THOR4|THOR5|THOR8|THOR11|THOR16|THOR22|THOR25X4|THOR50X1|THOR50X2|THOR100"},
    {"THRB", "THRBX|THRBX1|THRBX2|THRBX4|THROB1|THROB2|THROB4"},
    {"TOR", "AMTORFEC|GTOR|NAVTEX|SITORB"},
};

struct TSubmode {
  QString name;
  QString parent;
};

// The transparent hash, together with std::equal_to<> in the map type, lets find take a
// u16string_view without building a u16string.
struct TViewHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>{}(v); }
};

bool Before(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Every submode with its parent, sorted by name ignoring case.
const std::vector<TSubmode>& Submodes() {
  // Built once, on the first call. Each group's '|'-separated list is split: "SSB" with "LSB|USB"
  // gives the pairs {LSB, SSB} and {USB, SSB}.
  static const std::vector<TSubmode> submodes = [] {
    std::vector<TSubmode> v;
    for (const TModeGroup& g : kGroups) {
      const QString mode = QString::fromLatin1(g.mode);
      for (const QString& sub : QString::fromLatin1(g.submodes).split(QLatin1Char('|'))) v.push_back({sub, mode});
    }
    std::sort(v.begin(), v.end(), [](const TSubmode& a, const TSubmode& b) { return Before(a.name, b.name); });
    return v;
  }();
  return submodes;
}

}  // namespace

QString AdifSubmodeParent(QStringView name) {
  // Called for every record written: one hash look-up of the name in upper case, made on
  // the stack (every submode is a short ASCII name, so anything else is none).
  static const auto byName = [] {
    std::unordered_map<std::u16string, QString, TViewHash, std::equal_to<>> m;
    // Keys are upper-cased here and the argument is upper-cased below, so letter case never
    // matters. If a name recurs, emplace keeps the entry already there.
    for (const TSubmode& s : Submodes()) m.emplace(s.name.toUpper().toStdU16String(), s.parent);
    return m;
  }();
  char16_t upper[24];
  // A name longer than the 24-unit buffer cannot match any submode, so it returns empty before the
  // buffer could overflow.
  if (name.isEmpty() || name.size() > qsizetype(std::size(upper))) return QString();
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    // Any non-ASCII code unit means no match. ASCII a-z become A-Z by subtracting 32, so 'f'
    // (0x66) becomes 'F' (0x46); other characters pass unchanged.
    if (c >= 0x80) return QString();
    upper[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  }
  // The view covers only the name.size() units filled in upper.
  const auto it = byName.find(std::u16string_view(upper, static_cast<size_t>(name.size())));
  return it == byName.end() ? QString() : it->second;
}
