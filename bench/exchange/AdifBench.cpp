// ADIF on 100,000 contacts: reading and parsing every record of such a file into
// TQSORecord, and writing the file. The file is made here, deterministically: the
// contacts of the synthetic log as an export writes them (header, CR LF line ends,
// submodes), with a type indicator on every date as several loggers write it.
#include "exchange/AdifReader.h"
#include "exchange/AdifWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// The number of contacts made once per process, and the record count each read pass must return.
constexpr int kContacts = 100000;

using F = TAdifField;

// A call prefix with the DXCC, CQ zone and ITU zone numbers that MakeContacts writes into every
// contact drawn with it.
struct TPrefix {
  const char* prefix;
  int dxcc, cq, itu;
};
// Sixteen entries, indexed by pick(16) in MakeContacts, so a change in their number needs that
// call changed too.
const TPrefix kPrefixes[] = {
    {"UA3", 54, 16, 29}, {"UA9", 15, 17, 30}, {"DL", 230, 14, 28}, {"K", 291, 5, 8},   {"W", 291, 4, 7},
    {"G", 223, 14, 27},  {"F", 227, 14, 27},  {"I", 248, 15, 28},  {"JA", 339, 25, 45}, {"VK", 150, 30, 59},
    {"PY", 108, 11, 15}, {"EA", 281, 14, 37}, {"OH", 224, 15, 18}, {"SP", 269, 15, 28}, {"ZS", 462, 38, 57},
    {"VE3", 1, 4, 4},
};
// Each band's name and its low and high edge in MHz; MakeContacts draws a frequency inside these
// edges.
const struct {
  const char* band;
  double low, high;
} kBands[] = {{"160m", 1.81, 2.0},  {"80m", 3.5, 3.8},       {"40m", 7.0, 7.2},    {"30m", 10.1, 10.15},
              {"20m", 14.0, 14.35}, {"17m", 18.068, 18.168}, {"15m", 21.0, 21.45}, {"12m", 24.89, 24.99},
              {"10m", 28.0, 29.7},  {"6m", 50.0, 54.0}};
// FT8 appears three times, so it is drawn for about 3 in 10 contacts.
const char* const kModes[] = {"CW", "SSB", "FT8", "FT8", "FT8", "FT4", "RTTY", "PSK31", "FM", "JS8"};
const char* const kNames[] = {"Ivan", "John", "Hans", "Pierre", "Marco", "Taro", "Ana", "Olga", "Bob", "Jan"};
const char* const kQths[] = {"Moscow", "Berlin", "Boston", "London", "Paris", "Tokyo", "Sydney", "Rio"};

// The contacts of the project's synthetic log (same spread of prefixes, bands, modes,
// reports, names and QSL flags) as its ADIF export carries them.
std::vector<TQSORecord> MakeContacts(int count) {
  // Fixed seed 1, so every run makes the same contacts; each value depends on the order of the
  // pick calls, and one draw added or removed changes every later contact.
  std::mt19937 rng(1);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto digits = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
  auto flag = [](bool on) { return QLatin1Char(on ? 'Y' : 'N'); };
  std::vector<TQSORecord> out(static_cast<size_t>(count));
  for (TQSORecord& r : out) {
    const TPrefix& p = kPrefixes[pick(16)];
    QString call = QString::fromLatin1(p.prefix);
    // A prefix ending in a digit, such as UA3, keeps it; others get a digit 0 to 9, then one to
    // three letters follow, e.g. DL + 7 + AB gives DL7AB.
    if (!call.back().isDigit()) call += QString::number(pick(10));
    const int suffix = 1 + pick(3);
    for (int k = 0; k < suffix; ++k) call += QLatin1Char('A' + pick(26));
    const auto& band = kBands[pick(10)];
    const QString mode = QString::fromLatin1(kModes[pick(10)]);
    r.SetText(F::CALL, call);
    r.SetText(F::QSO_DATE, QStringLiteral("20") + digits(pick(25), 2) + digits(1 + pick(12), 2) + digits(1 + pick(28), 2));
    r.SetText(F::TIME_ON, digits(pick(24), 2) + digits(pick(60), 2) + digits(pick(60), 2));
    r.SetText(F::BAND, QString::fromLatin1(band.band));
    // Whole-kHz steps inside the band: for 20m, (14.35 - 14.0) * 1000 = 350, so the frequency runs
    // from 14.000 to 14.349 MHz.
    r.SetNumber(F::FREQ, band.low + pick(static_cast<int>((band.high - band.low) * 1000)) / 1000.0);
    r.SetText(F::MODE, mode);  // FT4, PSK31 and JS8 go out as MODE plus SUBMODE
    // -10 for FT8, FT4 and JS8, 59 for SSB and FM, 599 for the rest.
    const QString report = mode.startsWith(QLatin1String("FT")) || mode == QLatin1String("JS8")
                               ? QStringLiteral("-10")
                               : (mode == QLatin1String("SSB") || mode == QLatin1String("FM") ? QStringLiteral("59")
                                                                                              : QStringLiteral("599"));
    r.SetText(F::RST_SENT, report);
    r.SetText(F::RST_RCVD, report);
    // Optional fields: a name in about half the contacts, a QTH in a third, notes in a fifth,
    // QSL_VIA in a twelfth.
    if (pick(2)) r.SetText(F::NAME, QString::fromLatin1(kNames[pick(10)]));
    if (pick(3) == 0) r.SetText(F::QTH, QString::fromLatin1(kQths[pick(8)]));
    if (pick(5) == 0) r.SetText(F::NOTES, QStringLiteral("tnx fer QSO 73"));
    if (pick(12) == 0) r.SetText(F::QSL_VIA, QStringLiteral("EA5XX"));
    r.SetText(F::OPERATOR, QStringLiteral("UA3XYZ"));
    r.SetText(F::MY_GRIDSQUARE, QStringLiteral("KO85TS"));
    r.SetFlag(F::QSL_SENT, flag(pick(2)));
    r.SetFlag(F::QSL_RCVD, flag(pick(4) == 0));
    r.SetFlag(F::LOTW_QSL_SENT, flag(pick(3)));
    r.SetFlag(F::LOTW_QSL_RCVD, flag(pick(4) == 0));
    r.SetFlag(F::EQSL_QSL_SENT, flag(pick(3) == 0));
    r.SetFlag(F::EQSL_QSL_RCVD, flag(pick(6) == 0));
    r.SetNumber(F::SFI, 60 + pick(200));
    r.SetNumber(F::A_INDEX, pick(50));
    r.SetNumber(F::K_INDEX, pick(9));
    r.SetNumber(F::DISTANCE, pick(200000) / 10.0);
    r.SetNumber(F::CQZ, p.cq);
    r.SetNumber(F::ITUZ, p.itu);
    r.SetNumber(F::DXCC, p.dxcc);
    // The call without its suffix letters, e.g. DL7AB gives DL7.
    r.SetText(F::PFX, call.left(call.size() - suffix));
  }
  return out;
}

const std::vector<TQSORecord>& Contacts() {
  // Built on the first call and kept for the process, so neither benchmark times the generation.
  static const std::vector<TQSORecord> contacts = MakeContacts(kContacts);
  return contacts;
}

QTemporaryDir& Dir() {
  // One temporary folder for the process, removed with it when statics are destroyed at exit.
  static QTemporaryDir dir;
  return dir;
}

// The file to read: the contacts as written, with the date tags given a type indicator
// the way several loggers write them.
const QString& AdifFile() {
  // Written by TAdifWriter once, then read back and rewritten with every exact "<QSO_DATE:8>" tag
  // turned into the typed "<QSO_DATE:8:D>".
  static const QString path = [] {
    const QString p = Dir().filePath(QStringLiteral("contacts.adi"));
    TAdifWriter writer;
    QString error;
    if (!writer.WriteAdifHeader(p, &error)) qFatal("%s", qPrintable(error));
    for (const TQSORecord& r : Contacts()) writer.WriteAdifRecord(r);
    if (!writer.CloseAdifOutput(&error)) qFatal("%s", qPrintable(error));
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    f.close();
    bytes.replace("<QSO_DATE:8>", "<QSO_DATE:8:D>");
    QFile out(p);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(bytes);
    return p;
  }();
  return path;
}

void BM_ReadAdifFile(benchmark::State& state) {
  const QString& path = AdifFile();  // made once, outside the timing
  const qint64 size = QFileInfo(path).size();
  state.counters["MB"] = static_cast<double>(size) / 1e6;
  for (auto _ : state) {
    TAdifReader reader;
    if (!reader.OpenAdifInput(path)) state.SkipWithError("cannot open the file");
    int records = 0;
    double freqs = 0;
    // Counts the records and sums their frequencies, so the parsing has a used result and the
    // count can be checked against kContacts.
    reader.ReadAdifFile([&](TQSORecord& r, const QByteArray&) {
      ++records;
      freqs += r.Float(F::FREQ);
    });
    if (records != kContacts) state.SkipWithError("not every record was read");
    benchmark::DoNotOptimize(freqs);
  }
  // Each iteration reads the whole file, so bytes are the file size times the iterations.
  state.SetBytesProcessed(state.iterations() * size);
  state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ReadAdifFile)->Unit(benchmark::kMillisecond);

void BM_WriteAdifFile(benchmark::State& state) {
  // Builds the contacts before the timed loop.
  Contacts();
  const QString path = Dir().filePath(QStringLiteral("written.adi"));
  for (auto _ : state) {
    TAdifWriter writer;
    // Each iteration writes the same path again, with a new writer for each pass.
    writer.WriteAdifHeader(path);
    for (const TQSORecord& r : Contacts()) writer.WriteAdifRecord(r);
    if (!writer.CloseAdifOutput()) state.SkipWithError("cannot write the file");
  }
  state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_WriteAdifFile)->Unit(benchmark::kMillisecond);

}  // namespace
