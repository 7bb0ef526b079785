// The logger's cluster link: the web cluster page from a local HTTP server, spots posted
// with their values encoded, the solar numbers handed to the log context, and taking a
// spot (the radio tuned, SpotTaken raised).
#include "app/ClusterLink.h"
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "cluster/WebCluster.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A web page line in its columns, stamped now.
QString WebLine(const QString& spotter, const QString& freq, const QString& call, const QString& info) {
  const QString hhmm = QDateTime::currentDateTimeUtc().toString("hhmm");
  return spotter.leftJustified(10, ' ') + " " + freq.rightJustified(11, ' ') + " " + call.leftJustified(13, ' ') +
         info.leftJustified(34, ' ') + " " + hhmm.left(2) + hhmm.mid(2) + "Z";
}

class ClusterLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadCountryList(CountryListPath()));
    settings_.main = &main_;
    settings_.readOnlyPlan = true;
    ASSERT_TRUE(context_.Create(settings_));
    main_.WriteString("MainSetup", "Call", "N0CALL");
  }
  TTestDataFolder folder_;
  TTvIniFile main_{folder_.File("tovak.ini")};
  TTvIniFile view_{folder_.File("tovak_view.ini")};
  TLogContextSettings settings_;
  TLogContext context_;
};

TEST_F(ClusterLinkTest, WebClusterPageAndPostedSpot) {
  // Columns count in the text as shown: entities and tags are resolved first.
  const QString page = "<html><body><pre><br>" +
                       WebLine("W3LPL", "14025.0", "JA1ABC", "CQ & up 2")
                           .replace("&", "&amp;")
                           .replace("JA1ABC", "<a href=\"/x\">JA1ABC</a>") +
                       "\r\n" + WebLine("DL8LAS", "7025.0", "UA9XYZ", "CW") + "\n" +
                       QString(74, 'x') + "\n" + QString(80, 'y') + "\n</pre></body></html>";
  TLocalHttpServer server([&](const QByteArray& target) {
    if (target.startsWith("/DxSpots.aspx")) return TLocalHttpServer::Response(200, page.toUtf8());
    if (target.startsWith("/SendSpot.aspx")) return TLocalHttpServer::Response(200, "ok");
    return TLocalHttpServer::Response(500, "");
  });
  main_.WriteString("WebCluster", "Host", server.Url() + "/");
  TClusterLink link(context_, &main_);
  QSignalSpy messages(&link, &TClusterLink::Message);
  QSignalSpy spots(&link.Machine(), &TSpotMachine::SpotReceived);
  link.SetWebPath(WebClusterPaths().at(1));
  link.FetchWeb();
  ASSERT_TRUE(ProcessUntil([&] { return spots.count() == 2; })) << messages.count();
  EXPECT_EQ(server.Targets().first(), "/DxSpots.aspx?count=25&range=1");
  const TClusterData first = spots.at(0).at(0).value<TClusterData>();
  EXPECT_EQ(first.dxCall, "JA1ABC");
  EXPECT_EQ(first.info, "CQ & up 2");
  EXPECT_DOUBLE_EQ(first.freq, 14025.0);
  // The 74-character line is ignored, the 80-character one reported.
  ASSERT_TRUE(ProcessUntil([&] { return messages.count() >= 1; }));
  EXPECT_EQ(messages.at(0).at(0).toString(), "WWW cluster error!: Can not parse: " + QString(80, 'y'));
  // The same page again stores nothing new.
  link.FetchWeb();
  ASSERT_TRUE(ProcessUntil([&] { return server.Targets().size() == 2; }));
  ProcessUntil([] { return false; }, 300);
  EXPECT_EQ(link.Machine().Spots().Count(), 2);

  link.PostWebSpot("DL1ABC/P", 14025.5, "up 2 & QRZ?");
  ASSERT_TRUE(ProcessUntil([&] { return server.Targets().size() == 3; }));
  EXPECT_EQ(server.Targets().last(),
            "/SendSpot.aspx?callSign=N0CALL&dxCallSign=DL1ABC%2FP&frequency=14025.5&info=up%202%20%26%20QRZ%3F");
  ProcessUntil([] { return false; }, 300);
  const int before = messages.count();
  main_.WriteString("WebCluster", "Host", "ftp://127.0.0.1");
  link.FetchWeb();
  ASSERT_TRUE(ProcessUntil([&] { return messages.count() == before + 1; }));
  EXPECT_EQ(messages.last().at(0).toString(), "Error connect Kestrune cluster!");
}

TEST_F(ClusterLinkTest, SolarNumbersAndTakingASpot) {
  TClusterLink link(context_, &main_);
  QSignalSpy solar(&context_, &TLogContext::SolarIndicesChanged);
  link.Machine().ReceiveNode("WWV de W0MU <18>:   SFI=152, A=6, K=2\r\n");
  ASSERT_EQ(solar.count(), 1);
  EXPECT_EQ(solar.at(0), QVariantList({152, 6, 2}));

  TTrxData& trx = context_.CreateTrx(&main_, &view_);
  QSignalSpy taken(&link, &TClusterLink::SpotTaken);
  link.TakeSpot("JA1ABC", "CQ up 2", 7012.5);
  EXPECT_EQ(trx.Freq(), 7012500u);
  ASSERT_EQ(taken.count(), 1);
  EXPECT_EQ(taken.at(0).at(0).toString(), "JA1ABC");
  EXPECT_EQ(taken.at(0).at(2).toUInt(), 7012500u);
  EXPECT_EQ(taken.at(0).at(3).toString(), context_.BandMode().PlanModeOfFreq(7.0125));
  link.Tune(14025);
  EXPECT_EQ(trx.Freq(), 14025000u);
}

TEST_F(ClusterLinkTest, SoundAlertsFollowTheFilter) {
  main_.WriteBool("SpotMachine", "SoundNewCountryCheckBox", true);
  main_.WriteString("SpotMachine", "SoundNewCountryEdit", "/s/new.raw");
  TClusterLink link(context_, &main_);
  QSignalSpy sounds(&link, &TClusterLink::AlertSound);
  const QString hhmm = QDateTime::currentDateTimeUtc().toString("hhmm");
  link.Filter().tag = 140;
  link.Machine().ReceiveNode("DX de W3LPL:      7025.0  JA1ABC       CQ                             " +
                             hhmm.toLatin1() + "Z\r\n");
  link.Machine().ReceiveNode("DX de W3LPL:     14025.0  VK2ABC       CQ                             " +
                             hhmm.toLatin1() + "Z\r\n");
  // Both are stored; the table lists only the one its filter accepts.
  EXPECT_EQ(link.Machine().Spots().Count(), 2);
  const std::vector<TSpotRow> filtered = link.ClusterRows(0);
  ASSERT_EQ(filtered.size(), 1u);
  EXPECT_EQ(filtered[0].DXCall, "VK2ABC");
  ASSERT_EQ(sounds.count(), 1);
  EXPECT_EQ(sounds.at(0).at(0).toString(), "/s/new.raw");
  // Filter off: both rows, and the spot outside the filter never sounds.
  link.Filter().tag = 0;
  EXPECT_EQ(link.ClusterRows(0).size(), 2u);
  EXPECT_EQ(sounds.count(), 1);
}

}  // namespace

namespace {

// The link against a log with one contact: "Copy to..." into its fields, "Spot from log ",
// the spot hint from the real country list, the contest's spot entry, the map hand-off.
TEST_F(ClusterLinkTest, LogRowHintContestAndMaps) {
  TClusterLink link(context_, &main_);
  QString call;
  double khz = 0;
  EXPECT_FALSE(link.CopyToLogRow("Name", "Hans"));  // no log yet
  EXPECT_FALSE(link.LogRowSpot(&call, &khz));

  QString error;
  ASSERT_TRUE(context_.DataMod().CreateNewLog(folder_.File("Log/c.tvk"), &error)) << error.toStdString();
  TTarnDataset& log = context_.DataMod().LogTable;
  log.Append();
  log.FieldByName("Call")->SetAsString("DL1ABC");
  log.FieldByName("Freq")->SetAsFloat(14.0253);
  log.FieldByName("Mode")->SetAsString("CW");
  log.Post();

  EXPECT_TRUE(link.CopyToLogRow("Name", "  Hans \n Peter "));
  EXPECT_TRUE(link.CopyToLogRow("QTH", "Berlin"));
  EXPECT_FALSE(link.CopyToLogRow("Call", "XX1XX"));  // only Via, Name and QTH
  EXPECT_EQ(log.State(), TDataSetState::Browse);
  EXPECT_EQ(log.FieldByName("Name")->AsString(), "Hans Peter");
  EXPECT_EQ(log.FieldByName("QTH")->AsString(), "Berlin");
  EXPECT_EQ(log.FieldByName("Call")->AsString(), "DL1ABC");
  ASSERT_TRUE(link.LogRowSpot(&call, &khz));
  EXPECT_EQ(call, "DL1ABC");
  EXPECT_NEAR(khz, 14025.3, 1e-6);

  TClusterData spot;
  spot.dxCall = "JA1ABC";
  spot.spotter = "W3LPL";
  spot.freq = 14025;
  spot.hour = "12";
  spot.minute = "34";
  const QString hint = link.SpotHint(spot, "IOTA AS-007");
  EXPECT_TRUE(hint.startsWith("JA: Japan\n")) << hint.toStdString();
  EXPECT_TRUE(hint.contains("W3LPL: 12:34"));
  EXPECT_TRUE(hint.endsWith("AS-007"));
  EXPECT_TRUE(link.IotaHint("no reference here").isEmpty());
  EXPECT_TRUE(link.IotaHint("EU 005 on the air").startsWith("EU-005:"));

  // In the contest configuration a taken spot goes to the contest's entry; the radio and
  // the QSO entry are left alone.
  QSignalSpy taken(&link, &TClusterLink::SpotTaken);
  std::vector<std::pair<QString, double>> contest;
  link.contestSpot = [&](const QString& c, double f) { contest.push_back({c, f}); };
  link.TakeSpot("JA1ABC", "CQ", 14025);
  ASSERT_EQ(contest.size(), 1u);
  EXPECT_EQ(contest[0].first, "JA1ABC");
  EXPECT_EQ(taken.count(), 0);

  // "Show spots on maps": nothing without map windows; the spots with their positions.
  EXPECT_FALSE(link.ShowSpotsOnMaps());
  const TDateTime now = NowUtc();
  link.Machine().Spots().Add("JA1ABC", "W3LPL", now, "CQ", 14025, now);
  link.Machine().Spots().Add("QQ0QQQ", "W3LPL", now, "CQ", 14030, now);  // no country: left out
  std::vector<TMapSpot> shown;
  link.showSpotsOnMaps = [&](const std::vector<TMapSpot>& s) { shown = s; };
  EXPECT_TRUE(link.ShowSpotsOnMaps());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].call, "JA1ABC");
  EXPECT_NE(shown[0].latitude, 0);
  EXPECT_NE(shown[0].spotterLongitude, 0);  // W3LPL: United States
}

}  // namespace
