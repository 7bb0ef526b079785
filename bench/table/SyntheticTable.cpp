/*
 * Builds a repeatable log-like table: a fixed list of 47 fields and, for each record, values drawn
 * from one seeded mt19937, taken from small tables of prefixes, modes, bands and names. Each
 * record uses its random draws in a fixed order, so the same seed and record count always give the
 * same content. The records are stored as shared pointers to const data.
 */
#include "SyntheticTable.h"

#include "common/DateTime.h"

#include <random>

namespace {

struct FieldSpec {
  const char* name;
  TTarnFieldKind kind;
  int size;
};

// Size matters only for the string kinds. Fields such as RIG, PWR, EMail, the User fields, Color
// and SelectField are declared but never set below, so they stay as a new record leaves them.
const FieldSpec kFields[] = {
    {"FlagNumer", TTarnFieldKind::SmallInt, 0}, {"Call", TTarnFieldKind::SmallStr, 20},
    {"DateQSO", TTarnFieldKind::Date, 0},       {"TimeQSO", TTarnFieldKind::Time, 0},
    {"Freq", TTarnFieldKind::Double, 0},        {"Mode", TTarnFieldKind::SmallStr, 7},
    {"Band", TTarnFieldKind::SmallStr, 10},     {"RSTS", TTarnFieldKind::SmallStr, 15},
    {"RSTR", TTarnFieldKind::SmallStr, 15},     {"Name", TTarnFieldKind::SmallStr, 15},
    {"QTH", TTarnFieldKind::SmallStr, 20},      {"Info", TTarnFieldKind::String, 50},
    {"Via", TTarnFieldKind::SmallStr, 20},      {"Address", TTarnFieldKind::Memo, 0},
    {"LOC", TTarnFieldKind::SmallStr, 6},       {"RIG", TTarnFieldKind::SmallStr, 10},
    {"PWR", TTarnFieldKind::SmallStr, 5},       {"Ant", TTarnFieldKind::SmallStr, 10},
    {"IOTA", TTarnFieldKind::SmallStr, 6},      {"State", TTarnFieldKind::SmallStr, 10},
    {"County", TTarnFieldKind::SmallStr, 20},   {"EMail", TTarnFieldKind::String, 50},
    {"User1", TTarnFieldKind::SmallStr, 20},    {"User2", TTarnFieldKind::SmallStr, 20},
    {"User3", TTarnFieldKind::SmallStr, 20},    {"SATMode", TTarnFieldKind::SmallStr, 15},
    {"SATName", TTarnFieldKind::SmallStr, 20},  {"ContestName", TTarnFieldKind::String, 50},
    {"Operator", TTarnFieldKind::SmallStr, 15}, {"MyLocator", TTarnFieldKind::SmallStr, 6},
    {"QSLR", TTarnFieldKind::Boolean, 0},       {"QSLS", TTarnFieldKind::Boolean, 0},
    {"QSLR_Date", TTarnFieldKind::Date, 0},     {"QSLS_Date", TTarnFieldKind::Date, 0},
    {"LoTWR", TTarnFieldKind::Boolean, 0},      {"LoTWS", TTarnFieldKind::Boolean, 0},
    {"eQSLR", TTarnFieldKind::Boolean, 0},      {"eQSLS", TTarnFieldKind::Boolean, 0},
    {"SFIindex", TTarnFieldKind::Integer, 0},   {"Distance", TTarnFieldKind::Double, 0},
    {"WAZ", TTarnFieldKind::SmallInt, 0},       {"ITU", TTarnFieldKind::SmallInt, 0},
    {"Country", TTarnFieldKind::SmallStr, 10},  {"Prefix", TTarnFieldKind::SmallStr, 10},
    {"BandType", TTarnFieldKind::Double, 0},    {"Color", TTarnFieldKind::Integer, 0},
    {"SelectField", TTarnFieldKind::Boolean, 0},
};

const char* const kPrefixes[] = {"UA3", "UA9", "DL",  "K",  "W",  "N",   "G",  "F",   "I",  "JA",
                                 "VK",  "ZL",  "PY",  "LU", "EA", "OH",  "SM", "LA",  "OK", "SP",
                                 "YO",  "LZ",  "UR",  "EW", "4X", "ZS",  "VE", "XE",  "HB9", "OE"};
const char* const kModes[] = {"CW", "SSB", "FT8", "FT4", "RTTY", "PSK31", "FM", "AM"};
// low is the band's lower edge. Freq adds up to 0.199 to it, and BandType stores it unchanged.
const struct {
  const char* band;
  double low;
} kBands[] = {{"160M", 1.81}, {"80M", 3.5}, {"40M", 7.0}, {"30M", 10.1}, {"20M", 14.0},
              {"17M", 18.068}, {"15M", 21.0}, {"12M", 24.89}, {"10M", 28.0}, {"6M", 50.0}};
const char* const kNames[] = {"Ivan", "John", "Hans", "Pierre", "Marco", "Taro", "Ana", "Olga"};

}  // namespace

TTableImageContent MakeLogLikeTable(int records, std::uint32_t seed) {
  TTableImageContent content;
  for (const auto& fs : kFields) content.fields.Add(MakeField(QString::fromLatin1(fs.name), fs.kind, fs.size));
  const TTarnFieldList& f = content.fields;
  auto field = [&f](const char* name) -> const TTarnField& { return f[f.IndexOf(QString::fromLatin1(name))]; };
  std::mt19937 rng(seed);
  // pick(n) is one 32-bit draw modulo n, which gives 0 to n-1. Adding, removing or reordering any
  // pick call shifts every later draw and changes all following records for the same seed.
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  const qint32 firstDay = static_cast<qint32>(EncodeDate(2000, 1, 1).value) + kDateDelta;
  content.records.reserve(static_cast<size_t>(records));
  for (int i = 0; i < records; ++i) {
    TTarnRecordData r(f);
    const QByteArray prefix = kPrefixes[pick(30)];
    // A call is the prefix, one digit and three capital letters, so "DL", 4 and "ABC" give
    // "DL4ABC". The longest, with a three-character prefix, is 7 bytes, well within Call's size of
    // 20.
    const QByteArray call = prefix + QByteArray::number(pick(10)) + QByteArray(1, char('A' + pick(26))) +
                            QByteArray(1, char('A' + pick(26))) + QByteArray(1, char('A' + pick(26)));
    const auto& band = kBands[pick(10)];
    r.SetInt16(field("FlagNumer"), static_cast<qint16>(pick(340)));
    r.SetBytes(field("Call"), call);
    r.SetInt32(field("DateQSO"), firstDay + pick(9500));
    // Whole seconds of the day stored as milliseconds, from 0 to 86,399,000.
    r.SetInt32(field("TimeQSO"), pick(86400) * 1000);
    // For the 20M entry and a draw of 123, this gives 14.0 + 0.123 = 14.123.
    r.SetDouble(field("Freq"), band.low + pick(200) / 1000.0);
    r.SetBytes(field("Mode"), kModes[pick(8)]);
    r.SetBytes(field("Band"), band.band);
    r.SetBytes(field("RSTS"), "599");
    r.SetBytes(field("RSTR"), pick(2) ? "599" : "579");
    // Optional fields are filled by chance: Name in about half of the records, QTH a third, Info a
    // quarter, Via a tenth and Address a twentieth. The deciding draw is taken whether or not the
    // field is set.
    if (pick(2)) r.SetBytes(field("Name"), kNames[pick(8)]);
    if (pick(3) == 0) r.SetBytes(field("QTH"), "Somewhere");
    if (pick(4) == 0) r.SetBytes(field("Info"), "tnx for the qso, 73 and good dx");
    if (pick(10) == 0) r.SetBytes(field("Via"), "EA5XX");
    if (pick(20) == 0) r.SetBytes(field("Address"), "PO Box 1\r\nCity\r\nCountry");
    // The locator is KO85 followed by two letters from a to x, with 24 choices each.
    r.SetBytes(field("LOC"), "KO85" + QByteArray(1, char('a' + pick(24))) + QByteArray(1, char('a' + pick(24))));
    r.SetBytes(field("Operator"), "UA3XYZ");
    r.SetBytes(field("MyLocator"), "KO85ts");
    // Boolean fields are written through SetInt16 as -1 or 0. QSLR and QSLR_Date are set together
    // in about a third of the records.
    r.SetInt16(field("QSLS"), pick(2) ? -1 : 0);
    if (pick(3) == 0) {
      r.SetInt16(field("QSLR"), -1);
      r.SetInt32(field("QSLR_Date"), firstDay + pick(9500));
    }
    r.SetInt16(field("LoTWS"), pick(2) ? -1 : 0);
    r.SetInt16(field("LoTWR"), pick(4) == 0 ? -1 : 0);
    r.SetInt16(field("eQSLR"), pick(5) == 0 ? -1 : 0);
    r.SetInt32(field("SFIindex"), 60 + pick(200));
    r.SetDouble(field("Distance"), pick(20000));
    r.SetInt16(field("WAZ"), static_cast<qint16>(1 + pick(40)));
    r.SetInt16(field("ITU"), static_cast<qint16>(1 + pick(90)));
    // Country holds the bare prefix and Prefix holds it with "1" appended, for example "UA3" and
    // "UA31".
    r.SetBytes(field("Country"), prefix);
    r.SetBytes(field("Prefix"), prefix + "1");
    r.SetDouble(field("BandType"), band.low);
    content.records.push_back(std::make_shared<const TTarnRecordData>(std::move(r)));
  }
  return content;
}
