// What the spot windows compute without a screen: the orders of the cluster table, the
// "DX" line sent to a node, the spot hint, the spot lines of the text views, the band map's
// spot at the radio and its moves, and the store's debug lines.
#include "cluster/BandMapModel.h"
#include "cluster/ClusterLine.h"
#include "cluster/SpotData.h"
#include "cluster/SpotHint.h"
#include "cluster/SpotSend.h"
#include "cluster/SpotSort.h"

#include <gtest/gtest.h>

namespace {

TSpotRow Row(const char* call, double khz, int dateOfGet, int timeOfGet, double timeSpot, const char* spotter = "W3LPL",
             const char* info = "") {
  TSpotRow r;
  r.DXCall = call;
  r.Freq = khz;
  r.DateOfGet = dateOfGet;
  r.TimeOfGet = timeOfGet;
  r.DateSpot = 46000;
  r.TimeSpot = timeSpot;
  r.SpoterCall = spotter;
  r.Info = info;
  return r;
}

QStringList Calls(const std::vector<TSpotRow>& rows) {
  QStringList out;
  for (const TSpotRow& r : rows) out << r.DXCall;
  return out;
}

TEST(SpotSort, OrdersByFieldThenSpotTimeAndFlipsAtEveryCommand) {
  // Reception order: DateOfGet, TimeOfGet; ties by spot time.
  const std::vector<TSpotRow> rows = {Row("JA1ABC", 14025, 46000, 500, 0.2, "K1TTT", "b"),
                                      Row("dl1abc", 7010, 46000, 100, 0.3, "G4ABC", "a"),
                                      Row("VP8XX", 14025, 45999, 900, 0.1, "W3LPL", "c"),
                                      Row("EA8AA", 21025, 46000, 100, 0.1, "W3LPL", "a")};
  struct Case {
    TSpotSortKey key;
    bool ascending;
    QStringList order;
  } cases[] = {
      {TSpotSortKey::Reception, true, {"VP8XX", "EA8AA", "dl1abc", "JA1ABC"}},
      {TSpotSortKey::Reception, false, {"JA1ABC", "dl1abc", "EA8AA", "VP8XX"}},
      // Calls compare without letter case.
      {TSpotSortKey::DXCall, true, {"dl1abc", "EA8AA", "JA1ABC", "VP8XX"}},
      // Equal frequencies fall back to the spot time.
      {TSpotSortKey::Freq, true, {"dl1abc", "VP8XX", "JA1ABC", "EA8AA"}},
      {TSpotSortKey::SpoterCall, false, {"VP8XX", "EA8AA", "JA1ABC", "dl1abc"}},
      {TSpotSortKey::Info, true, {"EA8AA", "dl1abc", "JA1ABC", "VP8XX"}},
  };
  for (const Case& c : cases) {
    std::vector<TSpotRow> sorted = rows;
    SortSpotRows(sorted, c.key, c.ascending);
    EXPECT_EQ(Calls(sorted), c.order) << int(c.key) << c.ascending;
  }
  // The table starts ascending in reception order; each command flips, whatever its key.
  TSpotOrder order;
  EXPECT_EQ(order.key, TSpotSortKey::Reception);
  EXPECT_TRUE(order.ascending);
  order.Command(TSpotSortKey::Freq);
  EXPECT_FALSE(order.ascending);
  order.Command(TSpotSortKey::DXCall);
  EXPECT_TRUE(order.ascending);
  EXPECT_EQ(order.key, TSpotSortKey::DXCall);
}

TEST(SpotSend, TelnetSpotLine) {
  EXPECT_EQ(TelnetSpotCommand("JA1ABC", 14180.5, "CQ up 2"), "DX 14180.5 JA1ABC CQ up 2");
  EXPECT_EQ(TelnetSpotCommand(" ja1abc ", 7010, ""), "DX 7010.0 ja1abc");
  EXPECT_EQ(TelnetSpotCommand("VP8XX", 28074.04, "  FT8 "), "DX 28074.0 VP8XX FT8");
  EXPECT_EQ(SpotFreqText(1840.04), "1840.0");  // one decimal, "." always
}

TEST(SpotHint, CountryFrequencySpotterHeadingsAndIota) {
  TSpotHintInput in;
  in.spot.dxCall = "JA1ABC";
  in.spot.spotter = "W3LPL";
  in.spot.freq = 14025.0;
  in.spot.hour = "12";
  in.spot.minute = "34";
  in.country.MainPrefix = "JA";
  in.country.Name = "Japan";
  in.country.Latitude = 36;
  in.country.Longitude = 138;
  in.home = THomePosition{51.5, 0, "IO91WM"};
  in.text = "QSL via bureau OC-001 island";
  const QStringList lines = SpotHintText(in).split('\n');
  ASSERT_EQ(lines.size(), 5) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0], "JA: Japan");
  EXPECT_TRUE(lines[1].startsWith("Freq: 14")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith("025.0")) << lines[1].toStdString();
  EXPECT_EQ(lines[2], "W3LPL: 12:34");
  // London to Japan is about 32 degrees; Japan to London about 335.
  const QStringList headings = lines[3].split(" / ");
  ASSERT_EQ(headings.size(), 2);
  EXPECT_NEAR(headings[0].chopped(1).toInt(), 32, 3);
  EXPECT_NEAR(headings[1].chopped(1).toInt(), 335, 4);
  EXPECT_TRUE(headings[0].endsWith(QChar(0x00B0)));
  EXPECT_EQ(lines[4], "OC-001");

  // Unknown call, no home, a LoTW user: no country line, no headings.
  TSpotHintInput bare;
  bare.spot = in.spot;
  bare.country = TCountryData::NotInLibrary();
  bare.home = THomePosition{51.5, 0, "IO91WM"};
  bare.lotwUser = true;
  const QStringList few = SpotHintText(bare).split('\n');
  ASSERT_EQ(few.size(), 3) << few.join('|').toStdString();
  EXPECT_TRUE(few[0].startsWith("Freq: "));
  EXPECT_EQ(few[2], "LoTW user");
}

TEST(SpotLine, TheTextViewsTakeNodeAndListingLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* call;
    double khz;
  } cases[] = {
      {"DX de W3LPL:     14025.0  JA1ABC       CQ up 2                        1234Z", true, "JA1ABC", 14025.0},
      {" 14025.0  JA1ABC      13-Dec-2026 1234Z  CQ up 2                <W3LPL>", true, "JA1ABC", 14025.0},
      {"7010.0  DL1ABC      13-Dec-2026 1234Z  CQ                     <G4ABC>", true, "DL1ABC", 7010.0},
      // A "DX de" line of 69 characters is too short for the node grammar.
      {"DX de W3LPL:     14025.0  JA1ABC       CQ up 2                     12", false, "", 0},
      {"To ALL de W3LPL: big contest this weekend", false, "", 0},
      {"X14025.0  JA1ABC      13-Dec-2026 1234Z  CQ                     <G4ABC>", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    TClusterData d;
    ASSERT_EQ(ParseSpotLine(QString::fromLatin1(c.line), &d), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(d.dxCall, c.call) << c.line;
    EXPECT_DOUBLE_EQ(d.freq, c.khz) << c.line;
  }
}

TEST(BandMapModel, SpotAtTheRadioAndMovesOfTheView) {
  std::vector<TBandMapLabel> labels;
  for (double f : {14010.0, 14020.05, 14020.12, 14030.0}) labels.push_back({Row("X", f, 0, 0, 0), 0, false});
  EXPECT_EQ(LabelAtRadio(labels, 14020.0), 1);   // 0.05 away: the first within 0.1
  EXPECT_EQ(LabelAtRadio(labels, 14020.2), 2);   // 0.08 away
  EXPECT_EQ(LabelAtRadio(labels, 14020.25), -1);  // 0.13 and more away
  EXPECT_EQ(LabelAtRadio({}, 14020.0), -1);

  double centre = 14020, top = 14000;
  MoveBandMapView(false, 10, &centre, &top);
  EXPECT_DOUBLE_EQ(centre, 14030);
  EXPECT_DOUBLE_EQ(top, 14000);  // outside the classic view the top follows the centre when drawn
  MoveBandMapView(true, -10, &centre, &top);
  EXPECT_DOUBLE_EQ(centre, 14020);
  EXPECT_DOUBLE_EQ(top, 13990);
  top = 5;
  MoveBandMapView(true, -10, &centre, &top);
  EXPECT_DOUBLE_EQ(top, 0);  // never below 0
}

TEST(SpotStoreLog, DebugLinesForStoredSpotsOnly) {
  TResourceLock lock;
  TSpotData store(lock);
  QStringList lines;
  store.SetDebugLog([&](const QString& line) { lines << line; });
  const TDateTime now(46000.5);
  ASSERT_TRUE(store.Add("JA1ABC", "W3LPL", now, "CQ", 14025, now, now));
  // A duplicate: checked, not appended.
  EXPECT_FALSE(store.Add("JA1ABC", "W3LPL", now, "CQ", 14025, now, now));
  // Too old: rejected before anything is written.
  EXPECT_FALSE(store.Add("VP8XX", "W3LPL", now, "CQ", 14025, TDateTime(now.value - 2.0 / 24), now));
  ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  EXPECT_TRUE(lines[0].startsWith("Spot: JA1ABC 2025-12-09 12:00")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "Spot append");
  EXPECT_TRUE(lines[2].startsWith("Spot: JA1ABC"));
  // While the debug log is closed nothing is written.
  store.SetDebugLog([&](const QString& line) { lines << line; }, [] { return false; });
  EXPECT_TRUE(store.Add("VP8XX", "W3LPL", now, "CQ", 14025, now, now));
  EXPECT_EQ(lines.size(), 3);
}

}  // namespace
