// Printing from ADIF: reading, grouping and sorting 10,000 contacts as the logging program
// writes them (target under 50 ms), and drawing one label sheet page (under 20 ms).
#include "support/BenchDataFolder.h"
#include "qsldesigner/AdifCardReader.h"
#include "qsldesigner/CardPages.h"
#include "qsldesigner/CardSort.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

const char* const kStems[] = {"DL", "K", "JA", "VK", "OK", "G", "F", "UA", "W", "EA", "I", "SP", "ON", "PA", "LZ"};

// One record per line with the fields of a typical export; 6,000 stations, some worked on
// several bands, so cards hold up to three contacts.
QByteArray Contacts(int n) {
  QByteArray out = "ADIF export <ADIF_VER:5>3.1.4 <PROGRAMID:5>Tovak <EOH>\r\n";
  const char* const bands[] = {"20M", "40M", "15M", "10M"};
  for (int i = 0; i < n; ++i) {
    const int station = (i * 7919) % 6000;
    const QByteArray call = QByteArray(kStems[station % 15]) + QByteArray::number(station % 10) +
                            QByteArray(1, char('A' + station / 10 % 26)) + QByteArray(1, char('A' + station / 260 % 26));
    const QByteArray date = "202401" + QByteArray::number(10 + i % 19);
    const QByteArray time = QByteArray::number(1000 + i % 1300).rightJustified(4, '0');
    QByteArray line;
    auto tag = [&line](const char* name, const QByteArray& v) {
      line += '<' + QByteArray(name) + ':' + QByteArray::number(v.size()) + '>' + v + ' ';
    };
    tag("CALL", call);
    tag("QSO_DATE", date);
    tag("TIME_ON", time);
    tag("TIME_OFF", time);
    tag("BAND", bands[i % 4]);
    tag("FREQ", "14.025");
    tag("MODE", i % 3 ? "CW" : "USB");
    tag("RST_SENT", "599");
    tag("RST_RCVD", "579");
    tag("NAME", "Operator name");
    tag("QTH", "Some town on the map");
    tag("GRIDSQUARE", "JO62QM");
    tag("CQZ", "14");
    tag("ITUZ", "28");
    tag("CONT", "EU");
    tag("DXCC", "230");
    tag("COUNTRY", "Federal Republic of Germany");
    tag("QSL_SENT", "N");
    tag("QSL_RCVD", i % 5 ? "N" : "Y");
    tag("LOTW_QSL_SENT", "N");
    tag("LOTW_QSL_RCVD", "N");
    tag("EQSL_QSL_SENT", "N");
    tag("EQSL_QSL_RCVD", "N");
    if (i % 9 == 0) tag("QSL_VIA", "QSL VIA DL1ABC");
    tag("COMMENT", "TNX for the nice QSO 73");
    tag("OPERATOR", "R1ZZZ");
    tag("STATION_CALLSIGN", "R1ZZZ");
    tag("MY_GRIDSQUARE", "KO85");
    tag("TX_PWR", "100");
    out += line + "<EOR>\r\n";
  }
  return out;
}

void BM_ReadGroupSort10000(benchmark::State& state) {
  BenchDataFolder(TOVAK_BUILD_DATA_DIR);
  const QByteArray adif = Contacts(10000);
  TCardReadOptions options;
  options.qsoCountOnQsl = 3;
  size_t cards = 0;
  for (auto _ : state) {
    TCardReadResult r = ReadAdifCards(adif, options);
    SortCards(r.cards, static_cast<int>(state.range(0)));
    cards = r.cards.size();
    benchmark::DoNotOptimize(r.cards.data());
  }
  state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_ReadGroupSort10000)->Arg(csCountryPrefix)->Arg(csDateQso)->Unit(benchmark::kMillisecond);

// A sheet of 2 x 5 address labels, each with a frame, the call, the manager, the address
// lines and a group field of three contacts.
void BM_DrawLabelSheetPage(benchmark::State& state) {
  BenchDataFolder(TOVAK_BUILD_DATA_DIR);
  TQslProject p = NewProject(TProjectKind::Labels);
  p.QSOCountOnQSL = 3;
  auto add = [&p](TFigureType type, int x1, int y1, int x2, int y2, const char* text) {
    TFigureObj f = NewFigure(type, x1, y1, 1, 0, type == TFigureType::Label ? 0 : -1);
    f.XEnd = x2;
    f.YEnd = y2;
    f.Text = QString::fromLatin1(text);
    f.Selected = 0;
    p.Figures.push_back(f);
  };
  add(TFigureType::RoundRect, 40, 40, 390, 150, "");
  add(TFigureType::Label, 50, 45, 55, 50, "To Radio [CALL] [QSL_VIA:]");
  add(TFigureType::Label, 50, 65, 55, 70, "[NAME]\n[QTH]");
  add(TFigureType::Square, 200, 45, 380, 70, "[PREFIX] [COUNTRY]");
  add(TFigureType::GroupField, 50, 100, 380, 118, "[QSO_DATE] [TIME_ON] [BAND] [MODE] [RST_SENT] [QSL]");
  TCardReadOptions options;
  options.qsoCountOnQsl = 3;
  const TCardReadResult r = ReadAdifCards(Contacts(60), options);
  const TCardPages pages{&p, &r.cards, 0, {96, 96}};
  QImage img(MmToDesignX(210, {96, 96}), MmToDesignY(297, {96, 96}), QImage::Format_RGB32);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter painter(&img);
    TRenderParams rp;
    rp.surface = img.size();
    pages.DrawPage(painter, 0, rp);
    painter.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_DrawLabelSheetPage)->Unit(benchmark::kMillisecond);

}  // namespace
