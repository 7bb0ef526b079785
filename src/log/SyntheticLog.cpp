#include "log/SyntheticLog.h"

#include "common/DateTime.h"
#include "log/LogSchema.h"
#include "table/TableText.h"

#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <unordered_map>

namespace {

struct PrefixInfo {
  const char* prefix;
  const char* country;
  int cq, itu;
};

// A spread of prefixes with the main prefix, CQ and ITU zone of their country.
const PrefixInfo kPrefixes[] = {
    {"UA3", "UA", 16, 29}, {"UA9", "UA9", 17, 30}, {"RA6", "UA", 16, 29}, {"DL", "DL", 14, 28},
    {"K", "K", 5, 8},      {"W", "K", 5, 8},       {"N", "K", 4, 7},      {"G", "G", 14, 27},
    {"F", "F", 14, 27},    {"I", "I", 15, 28},     {"JA", "JA", 25, 45},  {"VK", "VK", 30, 59},
    {"ZL", "ZL", 32, 60},  {"PY", "PY", 11, 15},   {"LU", "LU", 13, 14},  {"EA", "EA", 14, 37},
    {"OH", "OH", 15, 18},  {"SM", "SM", 14, 18},   {"LA", "LA", 14, 18},  {"OK", "OK", 15, 28},
    {"SP", "SP", 15, 28},  {"YO", "YO", 20, 28},   {"LZ", "LZ", 20, 28},  {"UR", "UR", 16, 29},
    {"EW", "EW", 16, 29},  {"4X", "4X", 20, 39},   {"ZS", "ZS", 38, 57},  {"VE3", "VE", 4, 4},
    {"XE", "XE", 6, 10},   {"HB9", "HB", 14, 28},  {"OE", "OE", 15, 28},  {"9A", "9A", 15, 28},
};
const char* const kModes[] = {"CW", "SSB", "FT8", "FT8", "FT8", "FT4", "RTTY", "PSK31", "FM"};
const struct {
  const char* band;
  double low, high;
} kBands[] = {{"160M", 1.81, 2.0},    {"80M", 3.5, 3.8},     {"40M", 7.0, 7.2},   {"30M", 10.1, 10.15},
              {"20M", 14.0, 14.35},   {"17M", 18.068, 18.168}, {"15M", 21.0, 21.45}, {"12M", 24.89, 24.99},
              {"10M", 28.0, 29.7},    {"6M", 50.0, 54.0}};
const char* const kNames[] = {"Ivan", "John", "Hans", "Pierre", "Marco", "Taro", "Ana", "Olga", "Bob", "Jan"};
const char* const kQths[] = {"Moscow", "Berlin", "Boston", "London", "Paris", "Tokyo", "Sydney", "Rio"};

}  // namespace

TTableImageContent MakeSyntheticLog(int records, std::uint32_t seed, const TSyntheticResolver& resolve) {
  TTableImageContent content;
  for (const TFieldDef& d : LogFieldDefs()) content.fields.Add(MakeField(d.name, d.kind, d.size));
  const TTarnFieldList& f = content.fields;
  // Field positions looked up once, not per record.
  std::unordered_map<std::string, int> index;
  for (int i = 0; i < f.Count(); ++i) index[f[i].name.toStdString()] = i;
  auto field = [&f, &index](const char* name) -> const TTarnField& { return f[index.at(name)]; };
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  const qint32 firstDay = static_cast<qint32>(EncodeDate(2000, 1, 1).value) + kDateDelta;
  constexpr int kPrefixCount = sizeof kPrefixes / sizeof kPrefixes[0];
  content.records.reserve(static_cast<size_t>(records > 0 ? records : 0));
  for (int i = 0; i < records; ++i) {
    TTarnRecordData r(f);
    QByteArray call;
    int suffix = 0;
    TSyntheticCountry country;
    // A call the country list does not know is drawn again (a few times at most).
    for (int attempt = 0; attempt < 20 && !country.found; ++attempt) {
      const PrefixInfo& p = kPrefixes[pick(kPrefixCount)];
      call = p.prefix;
      if (!std::isdigit(static_cast<unsigned char>(call.back()))) call += QByteArray::number(pick(10));
      suffix = 1 + pick(3);
      for (int k = 0; k < suffix; ++k) call += char('A' + pick(26));
      if (resolve) {
        country = resolve(call);
      } else {
        country = {true, 0, p.country, p.cq, p.itu};
      }
    }
    const auto& band = kBands[pick(10)];
    // Whole kilohertz counted in hertz, so the value is the nearest double to N/10^6 and
    // reads back as written (24.903, never 24.903000000000002).
    const qint64 lowHz = std::llround(band.low * 1e6);
    const qint64 steps = std::llround((band.high - band.low) * 1000);
    const double freq = static_cast<double>(lowHz + 1000 * pick(static_cast<int>(steps))) / 1e6;
    const QByteArray mode = kModes[pick(9)];
    r.SetInt16(field("FlagNumer"), static_cast<qint16>(country.flag));
    r.SetBytes(field("Call"), call);
    r.SetInt32(field("DateQSO"), firstDay + pick(9800));
    r.SetInt32(field("TimeQSO"), pick(86400) * 1000);
    r.SetDouble(field("Freq"), freq);
    r.SetBytes(field("Mode"), mode);
    r.SetBytes(field("Band"), band.band);
    const QByteArray report = mode == "CW" || mode == "RTTY" || mode == "PSK31" ? "599" : (mode.startsWith("FT") ? "-10" : "59");
    r.SetBytes(field("RSTS"), report);
    r.SetBytes(field("RSTR"), report);
    if (pick(2)) r.SetBytes(field("Name"), kNames[pick(10)]);
    if (pick(3) == 0) r.SetBytes(field("QTH"), kQths[pick(8)]);
    if (pick(5) == 0) r.SetBytes(field("Info"), "tnx fer QSO 73");
    if (pick(12) == 0) r.SetBytes(field("Via"), "EA5XX");
    r.SetBytes(field("Operator"), "UA3XYZ");
    r.SetBytes(field("MyLocator"), "KO85TS");
    const bool qsls = pick(2) != 0;
    r.SetInt16(field("QSLS"), qsls ? kBooleanTrue : 0);
    if (qsls) r.SetInt32(field("QSLS_Date"), firstDay + pick(9800));
    if (pick(4) == 0) {
      r.SetInt16(field("QSLR"), kBooleanTrue);
      r.SetInt32(field("QSLR_Date"), firstDay + pick(9800));
    }
    r.SetInt16(field("LoTWS"), pick(3) ? kBooleanTrue : 0);
    r.SetInt16(field("LoTWR"), pick(4) == 0 ? kBooleanTrue : 0);
    r.SetInt16(field("eQSLS"), pick(3) == 0 ? kBooleanTrue : 0);
    r.SetInt16(field("eQSLR"), pick(6) == 0 ? kBooleanTrue : 0);
    r.SetInt32(field("SFIindex"), 60 + pick(200));
    r.SetInt32(field("Aindex"), pick(50));
    r.SetInt32(field("Kindex"), pick(9));
    r.SetDouble(field("Distance"), pick(200000) / 10.0);
    r.SetInt16(field("WAZ"), static_cast<qint16>(country.cq));
    r.SetInt16(field("ITU"), static_cast<qint16>(country.itu));
    r.SetBytes(field("Country"), country.country);
    r.SetBytes(field("Prefix"), call.left(call.size() - suffix));
    r.SetDouble(field("BandType"), band.low);
    r.SetInt32(field("Color"), 0xFFFFFF);
    content.records.push_back(std::make_shared<const TTarnRecordData>(std::move(r)));
  }
  return content;
}

bool WriteSyntheticLogFile(const QString& path, int records, std::uint32_t seed, QString* error,
                           const TSyntheticResolver& resolve) {
  QByteArray image;
  return WriteTableImage(MakeSyntheticLog(records, seed, resolve), {}, &image, error) &&
         SaveImageToFile(image, path, false, error);
}
