// Worked and confirmed statistics: status codes, letters, storage, and staying equal to a
// fresh count of the log through posts, edits and deletes.
#include "app/LogContext.h"
#include "log/DataMod.h"
#include "qso/WkdStat.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Each case starts from an empty TWkdStat. It adds the listed contacts, always under country "UA",
// then asks for the status of one country, band and mode. A case with sent true and confirmed
// false still reports not confirmed, so sending alone never confirms.
TEST(WkdStat, StatusCodes) {
  struct Contact {
    const char* band;
    const char* mode;
    bool sent, cfm;
  };
  const struct {
    std::vector<Contact> worked;  // contacts of country "UA" before the question
    const char* country;
    const char* band;
    const char* mode;
    int code;
  } cases[] = {
      {{}, "UA", "20M", "CW", wsNewCountry},
      {{{"20M", "CW", false, true}}, "UA", "20M", "CW", wsNone},
      {{{"20M", "CW", false, true}}, "DL", "20M", "CW", wsNewCountry},
      {{{"12M", "CW", false, false}}, "UA", "2M", "CW", wsNewBand},
      {{{"20M", "CW", false, false}}, "UA", "20M", "SSB", wsNewMode},
      {{{"20M", "CW", false, false}}, "UA", "40M", "SSB", wsNewBand | wsNewMode},
      {{{"20M", "CW", false, false}, {"40M", "SSB", false, false}}, "UA", "20M", "SSB",
       wsBandNotConfirmed | wsModeNotConfirmed},
      {{{"20M", "CW", false, true}, {"40M", "SSB", false, false}}, "UA", "20M", "SSB", wsModeNotConfirmed},
      {{{"20M", "CW", false, false}, {"40M", "SSB", false, true}}, "UA", "20M", "SSB", wsBandNotConfirmed},
      {{{"20M", "CW", true, false}}, "UA", "20M", "CW", wsBandNotConfirmed | wsModeNotConfirmed},
      {{{"20m", "cw", false, true}}, "ua", "20M", "CW", wsNone},  // one letter case on both sides
      {{{"0", "CW", false, true}}, "UA", "20M", "CW", wsNewCountry},  // band "0" is not counted
      {{{"20M", " ", false, true}}, "UA", "20M", "CW", wsNewCountry},  // nor an empty mode
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so counts from one case cannot leak into the next.
    TWkdStat stat;
    // The contacts go in under "UA" whatever the case's country. The "DL" case therefore asks
    // about a country with no contacts at all.
    for (const Contact& w : c.worked) stat.AddContact("UA", w.band, w.sent, w.cfm, w.mode);
    EXPECT_EQ(stat.StatusFlags(c.country, c.band, c.mode), c.code)
        << c.country << " " << c.band << " " << c.mode << " after " << c.worked.size() << " contacts";
  }
}

// Letters read C for confirmed, S for sent but not confirmed, W for worked only and "0" for not
// worked.
TEST(WkdStat, LettersTotalsAndLists) {
  TWkdStat stat;
  stat.AddContact("UA", "20M", false, true, "CW");
  stat.AddContact("UA", "40M", true, false, "SSB");
  stat.AddContact("UA", "160M", false, false, "ft8");
  stat.AddContact("DL", "20M", false, false, "CW");
  // An empty band asks about the country as a whole. UA has a confirmed 20M contact, so it reads
  // C.
  EXPECT_EQ(stat.CountryLetter("UA", ""), "C");
  EXPECT_EQ(stat.CountryLetter("UA", "40M"), "S");
  EXPECT_EQ(stat.CountryLetter("UA", "160M"), "W");
  // 10M was never worked in UA, so the letter is "0" even though the country itself is worked.
  EXPECT_EQ(stat.CountryLetter("UA", "10M"), "0");
  EXPECT_EQ(stat.CountryLetter("K", ""), "0");
  EXPECT_EQ(stat.BandModeLetter("UA", "20M", "SSB"), "0");  // band and mode worked, not together
  EXPECT_EQ(stat.BandModeLetter("UA", "20M", "CW"), "C");
  // The pair is worked countries, then confirmed countries. UA and DL are worked, and only UA has
  // a confirmed contact, so the result is (2, 1).
  EXPECT_EQ(stat.CountryTotals(), std::make_pair(2, 1));
  EXPECT_EQ(stat.TotalsFor("20M"), std::make_pair(2, 1));
  // SSB was worked only in UA, on a contact that was sent but not confirmed, so it counts as
  // worked but not confirmed.
  EXPECT_EQ(stat.TotalsFor("SSB"), std::make_pair(1, 0));
  const TCountryLists lists = stat.CountryLists("UA");
  EXPECT_EQ(lists.workedBands, QStringList({"160M", "20M", "40M"}));
  // The lowercase "ft8" contact is listed as "FT8", and both lists come back sorted as strings.
  EXPECT_EQ(lists.workedModes, QStringList({"CW", "FT8", "SSB"}));
  EXPECT_EQ(lists.confirmedBands, QStringList({"20M"}));
  // Removing with 1 takes away the confirmation. The cell drops from C to W rather than to "0",
  // and the loop below still has to remove 20M CW with 0 before UA stops counting as worked.
  stat.RemoveContact("UA", "20M", 1, "CW");
  EXPECT_EQ(stat.BandModeLetter("UA", "20M", "CW"), "W");
  // Each band is paired with the mode its contact was added with, so every removal matches a real
  // contact.
  for (const char* band : {"20M", "40M", "160M"}) stat.RemoveContact("UA", band, 0, band == QString("20M") ? "CW" : band == QString("40M") ? "SSB" : "FT8");
  EXPECT_FALSE(stat.IsWorked("UA"));
  // DL was never touched by the removals, so it is still worked.
  EXPECT_TRUE(stat.IsWorked("DL"));
}

// A saved image loads back equal. Each damaged image is rejected and leaves the object it was
// loaded into as it was.
TEST(WkdStat, StreamRoundTripAndDamagedStreams) {
  TWkdStat stat;
  stat.AddContact("UA", "20M", true, true, "CW");
  stat.AddContact("UA", "40M", false, false, "SSB");
  stat.AddContact("K", "10M", false, true, "FT8");
  const QByteArray image = stat.SaveToStream();
  TWkdStat back;
  ASSERT_TRUE(back.LoadFromStream(image));
  EXPECT_TRUE(back.SameAs(stat));
  // The images are empty, plain text, cut in half, and one whose "Wkd" bytes are replaced.
  // Changing those bytes must be enough to make the load fail.
  const QByteArray damaged[] = {QByteArray(), QByteArray("garbage"), image.left(image.size() / 2),
                                QByteArray(image).replace("Wkd", "Xyz")};
  for (const QByteArray& bad : damaged) {
    TWkdStat other;
    other.AddContact("DL", "20M", false, false, "CW");
    EXPECT_FALSE(other.LoadFromStream(bad));
    EXPECT_TRUE(other.IsWorked("DL"));  // unchanged
  }
}

TEST(WkdStat, CallStatusChecksCallBandAndMode) {
  TWkdStat stat;
  stat.AddContact("UA", "20M", false, true, "CW");
  TStatusContext ctx;
  ctx.stat = &stat;
  // The prefix lookup gives an empty string for any call that does not start with UA. That empty
  // result is what turns "ZZ0ZZ" into wsError below.
  ctx.mainPrefix = [](const QString& call) { return call.startsWith("UA") ? QString("UA") : QString(); };
  ctx.bandKnown = [](const QString& band) { return band == "20M" || band == "40M"; };
  ctx.modeKnown = [](const QString& mode) { return mode == "CW" || mode == "SSB"; };
  EXPECT_EQ(CallStatus(ctx, "UA3ABC", "20M", "CW"), wsNone);
  // CW is already worked in UA, so only the band is new.
  EXPECT_EQ(CallStatus(ctx, "UA3ABC", "40M", "CW"), wsNewBand);
  EXPECT_EQ(CallStatus(ctx, "ZZ0ZZ", "20M", "CW"), wsError);
  // A band or mode the known-lists reject gives wsError, not a new band or new mode.
  EXPECT_EQ(CallStatus(ctx, "UA3ABC", "11M", "CW"), wsError);
  EXPECT_EQ(CallStatus(ctx, "UA3ABC", "20M", "XYZ"), wsError);
  // 24 is 16 plus 8, the two "unconfirmed" bits that the CLI test prints separately. 256 is the
  // error code.
  EXPECT_EQ(StatusWords(24), "band-unconfirmed+mode-unconfirmed");
  EXPECT_EQ(StatusWords(0), "none");
  EXPECT_EQ(StatusWords(256), "error");
}

// The statistics wired to a data module by the log context, as the logger and tovak-cli
// have them.
struct Wired {
  TTestDataFolder data;
  // Setting this key is what makes the check of rules.lotwR in the close-and-reopen test pass.
  TTvIniFile settings;  // in memory: paper and LoTW both confirm
  TLogContext context;
  // These references are declared after context and so are initialised after it. Moving them above
  // context would bind them to an object not yet constructed.
  TDataMod& dm = context.DataMod();
  TWkdStat& stat = context.Statistics();
  const TQslRules& rules = context.QslRules();
  Wired() {
    settings.WriteBool("QSLStatus", "LoTWQSLR", true);
    TLogContextSettings s;
    s.main = &settings;
    s.readOnlyPlan = true;
    context.Create(s);
    dm.AutoSave = false;
    QString error;
    EXPECT_TRUE(dm.CreateNewLog(data.File("stat.tvk"), &error)) << error.toStdString();
  }
  // Builds statistics from scratch out of the log table with the same rules and compares them with
  // the ones kept up to date on each post.
  bool MatchesRebuild() {
    TWkdStat fresh;
    fresh.Rebuild(dm.LogTable, rules);
    return fresh.SameAs(stat);
  }
};

TEST(WkdStat, StaysEqualToARebuildThroughRandomChanges) {
  Wired w;
  TTarnTable& log = w.dm.LogTable;
  // The fixed seed makes a failing step repeat exactly on the next run.
  QRandomGenerator rng(2026);
  const char* countries[] = {"UA", "DL", "K"};
  const char* bands[] = {"20M", "40M"};
  const double freqs[] = {14.025, 7.025};  // the band plan checks band and frequency together
  auto setBand = [&](int b) {
    log.FieldByName("Band")->SetAsString(bands[b]);
    log.FieldByName("Freq")->SetAsFloat(freqs[b]);
  };
  const char* modes[] = {"CW", "ssb", "SSB"};  // mixed letter case on purpose
  const char* flags[] = {"QSLR", "QSLS", "LoTWR", "LoTWS", "eQSLR"};
  for (int step = 0; step < 400; ++step) {
    // An empty log has no record to move to, so it always appends. Otherwise 0 appends, 3 deletes,
    // and 1 or 2 edit, which makes edits twice as likely as either of the others.
    const int action = log.IsEmpty() ? 0 : rng.bounded(4);
    if (action == 0) {
      log.Append();
      log.FieldByName("Call")->SetAsString(QString("C%1").arg(step));
      log.FieldByName("Country")->SetAsString(countries[rng.bounded(3)]);
      setBand(rng.bounded(2));
      log.FieldByName("Mode")->SetAsString(modes[rng.bounded(3)]);
      log.FieldByName("QSLR")->SetAsBoolean(rng.bounded(3) == 0);
      log.FieldByName("LoTWR")->SetAsBoolean(rng.bounded(3) == 0);
      log.Post();
    } else if (action == 3) {
      // Record numbers start at 1. bounded(n) gives 0 to n-1, so adding 1 lands on a real record
      // from 1 to n.
      log.SetRecNo(1 + rng.bounded(log.RecordCount()));
      log.Delete();
    } else {
      log.SetRecNo(1 + rng.bounded(log.RecordCount()));
      log.Edit();
      switch (rng.bounded(5)) {
        case 0: log.FieldByName("Country")->SetAsString(countries[rng.bounded(3)]); break;
        case 1: setBand(rng.bounded(2)); break;
        case 2: log.FieldByName("Mode")->SetAsString(modes[rng.bounded(3)]); break;
        case 3: {
          // One of the QSL flags is flipped from its current value, so an edit can take a
          // confirmation away as well as add one.
          TField* f = log.FieldByName(flags[rng.bounded(5)]);
          f->SetAsBoolean(!f->AsBoolean());
          break;
        }
        // This edit changes no field the statistics count, and they must still match the rebuild
        // after it.
        default: log.FieldByName("Name")->SetAsString("Name"); break;
      }
      log.Post();
    }
    // The check runs after every step, so the message names the first step where the kept
    // statistics and the rebuild differ.
    ASSERT_TRUE(w.MatchesRebuild()) << "after step " << step << " action " << action;
  }
}

TEST(WkdStat, CloseAndReopenRestoresWithoutARebuild) {
  Wired w;
  EXPECT_TRUE(w.rules.lotwR);
  // Counts rebuild starts. Zero after the reopen means the statistics came back some other way
  // than a rebuild.
  QSignalSpy rebuilds(&w.context, &TLogContext::StatisticsRebuildStarted);
  for (const char* c : {"UA", "DL"}) {
    w.dm.LogTable.Append();
    w.dm.LogTable.FieldByName("Call")->SetAsString("X1X");
    w.dm.LogTable.FieldByName("Country")->SetAsString(c);
    w.dm.LogTable.FieldByName("Band")->SetAsString("20M");
    w.dm.LogTable.FieldByName("Freq")->SetAsFloat(14.025);
    w.dm.LogTable.FieldByName("Mode")->SetAsString("CW");
    w.dm.LogTable.FieldByName("QSLR")->SetAsBoolean(true);
    w.dm.LogTable.Post();
  }
  TWkdStat before;
  // A copy taken through the stream, so the comparison does not depend on the live object.
  ASSERT_TRUE(before.LoadFromStream(w.stat.SaveToStream()));
  QString error;
  ASSERT_TRUE(w.dm.CloseLog(&error));
  // Clearing first means SameAs below can only pass if opening the log put the contents back.
  w.stat.Clear();
  ASSERT_TRUE(w.dm.OpenLog(w.data.File("stat.tvk"), &error));
  EXPECT_EQ(rebuilds.count(), 0);
  EXPECT_TRUE(w.stat.SameAs(before));
}

// Status asked from a second thread while contacts are posted (run under ThreadSanitizer
// in the tsan preset).
TEST(WkdStat, StatusFromAnotherThreadWhilePosting) {
  Wired w;
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  std::thread spots([&] {
    while (!stop) {
      const int code = w.stat.StatusFlags("UA", "20M", "CW");
      // Any of these three codes is accepted. The check is only that a read made while posting and
      // rebuilding never sees any other code.
      EXPECT_TRUE(code == wsNewCountry || code == wsNone || code == (wsBandNotConfirmed | wsModeNotConfirmed));
      ++asked;
    }
  });
  for (int i = 0; i < 200; ++i) {
    w.dm.LogTable.Append();
    w.dm.LogTable.FieldByName("Call")->SetAsString("UA3A");
    w.dm.LogTable.FieldByName("Country")->SetAsString("UA");
    w.dm.LogTable.FieldByName("Band")->SetAsString("20M");
    w.dm.LogTable.FieldByName("Freq")->SetAsFloat(14.025);
    w.dm.LogTable.FieldByName("Mode")->SetAsString("CW");
    w.dm.LogTable.FieldByName("QSLR")->SetAsBoolean(i % 2 == 0);
    w.dm.LogTable.Post();
    // A full rebuild every 50 posts, on this thread, while the other thread keeps reading.
    if (i % 50 == 0) w.stat.Rebuild(w.dm.LogTable, w.rules);
  }
  while (asked < 100) std::this_thread::yield();
  stop = true;
  spots.join();
  // Half the posted contacts have QSLR set, so UA on 20M CW ends confirmed.
  EXPECT_EQ(w.stat.StatusFlags("UA", "20M", "CW"), wsNone);
}

}  // namespace

namespace {

TEST(StatusCli, CodesAndCountryGrid) {
  TTestDataFolder data;
  const QString log = data.File("s.tvk");
  // Each CLI step must exit with 0 before the status queries mean anything. The log gets a
  // confirmed UA 20M CW contact and an unconfirmed UA 40M SSB one.
  ASSERT_EQ(RunCli({"log", "new", log}).exitCode, 0);
  ASSERT_EQ(RunCli({"log", "add", log, "Call=UA3ABC", "Band=20M", "Freq=14.025", "Mode=CW", "Country=UA", "QSLR=True"})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"log", "add", log, "Call=UA9XX", "Band=40M", "Freq=7.025", "Mode=SSB", "Country=UA"}).exitCode, 0);
  const struct {
    QStringList query;
    const char* out;
  } cases[] = {
      {{"UA3ZZZ", "20M", "CW"}, "0\tnone\n"},
      {{"UA3ZZZ", "40M", "CW"}, "16\tband-unconfirmed\n"},
      {{"UA3ZZZ", "40M", "SSB"}, "24\tband-unconfirmed+mode-unconfirmed\n"},
      {{"UA3ZZZ", "10M", "FT8"}, "3\tnew-band+new-mode\n"},
      {{"DL1AA", "20M", "CW"}, "4\tnew-country\n"},
      {{"TEST", "20M", "CW"}, "256\terror\n"},
      {{"UA3ZZZ", "11M", "CW"}, "256\terror\n"},
  };
  for (const auto& c : cases) {
    // Each output line is the numeric code, a tab, then the status words.
    const TCliResult r = RunCli(QStringList{"status", log} + c.query);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.query.join(' ').toStdString();
  }
  // The country grid prints band, mode and letter for each worked pair. 20M CW is C because of
  // QSLR=True, and 40M SSB is W.
  EXPECT_EQ(RunCli({"status", log, "--country", "UA"}).out, "20M\tCW\tC\n40M\tSSB\tW\n");
  // A status call with no query exits with 1.
  EXPECT_EQ(RunCli({"status", log}).exitCode, 1);
}

}  // namespace
