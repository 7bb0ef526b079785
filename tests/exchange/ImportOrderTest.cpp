// Importing a file in random date order: the log's view takes the new contacts at its end
// while the log is suspended and is put in order once at the end of the run. The log
// that gives, and the file it is saved to, are those of the same import with every
// contact placed in order as it is posted.
#include "ExchangeLogFixture.h"

#include "log/LogSaver.h"

#include <QFile>

namespace {

// `count` contacts on few dates and hours, so that many share their date and time, in an
// order of their own; every fifth repeats an earlier one with a name to merge.
QByteArray RandomOrderAdif(int count) {
  const char* const calls[] = {"DL1AA", "K1XYZ", "UA3ABC", "JA1ZZ", "VK2AB", "G4XYZ", "ZZ9ZZ"};
  QByteArray text = "Random order\r\n<EOH>\r\n";
  auto field = [&text](const char* name, const QByteArray& value) {
    text += '<' + QByteArray(name) + ':' + QByteArray::number(value.size()) + '>' + value + ' ';
  };
  for (int i = 0; i < count; ++i) {
    // 4001 is prime: distinct numbers below it give distinct contacts.
    const int v = (i % 5 == 4 ? i - 3 : i) * 7919 % 4001;
    field("CALL", calls[v % 7]);
    field("QSO_DATE", QByteArray::number(20240301 + (v / 7) % 28));
    field("TIME_ON", QByteArray::number(100 + (v / 196) % 24).right(2) + "00");
    field("BAND", v % 2 ? "20M" : "40M");
    field("FREQ", v % 2 ? "14.025" : "7.025");
    field("MODE", "CW");
    if (i % 5 == 4) field("NAME", "Merged" + QByteArray::number(i));
    field("COMMENT", "No " + QByteArray::number(i));
    text += "<EOR>\r\n";
  }
  return text;
}

class ImportOrderTest : public TExchangeLogFixture {
 protected:
  struct TResult {
    QByteArray saved;
    QStringList logView, checkView, countryView;
    int taken = 0;
  };

  // Imports `file` into a new log `name` that holds two contacts already; with
  // `placeEachPost` the log's order is not suspended, so each contact takes its place in
  // the view as it is posted.
  TResult Import(const QString& name, const QString& file, bool placeEachPost) {
    QString error;
    EXPECT_TRUE(Dm().CloseLog(&error)) << error.toStdString();
    const QString path = folder_.File("Log/" + name);
    EXPECT_TRUE(Dm().CreateNewLog(path, &error)) << error.toStdString();
    Add({{"Call", "DL1AA"}, {"DateQSO", "2024-03-12"}, {"TimeQSO", "11:00"}, {"Freq", "14.025"}, {"Mode", "CW"}});
    Add({{"Call", "OLD1"}, {"DateQSO", "2024-03-15"}, {"TimeQSO", "10:00"}, {"Freq", "7.025"}, {"Mode", "CW"}});
    TImportOptions options;
    options.checkDupes = true;
    TLogImport import(ImportEnv(), options);
    import.Begin();
    if (placeEachPost) Log().ResumeOrder();
    EXPECT_TRUE(import.ImportAdifFile(file));
    if (placeEachPost) Log().SuspendOrder();
    import.Finish(true);
    TLogSaver::Instance().Wait();
    TResult r;
    auto column = [](TTarnDataset& ds) {
      QStringList rows;
      for (int row = 0; row < ds.RecordCount(); ++row)
        rows << ds.ValueAt(row, ds.FieldByName("Call")).toString() + ' ' +
                    ds.ValueAt(row, ds.FieldByName("Info")).toString();
      return rows;
    };
    r.logView = column(Log());
    r.checkView = column(Dm().CheckTable);
    r.countryView = column(Dm().CountrySearchTable);
    r.taken = import.Counters().converted;
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
    r.saved = saved.readAll();
    return r;
  }
};

TEST_F(ImportOrderTest, RandomOrderFileGivesTheLogOfContactsPlacedAsPosted) {
  const QString file = WriteAdif(RandomOrderAdif(600));
  const TResult placed = Import("placed.tvk", file, true);
  const TResult bulk = Import("bulk.tvk", file, false);
  ASSERT_EQ(placed.taken, 600);
  // 120 merges, and both logs hold the same rows.
  EXPECT_EQ(bulk.logView.size(), 600 - 120 + 2);
  EXPECT_EQ(bulk.logView, placed.logView);
  EXPECT_EQ(bulk.checkView, placed.checkView);
  EXPECT_EQ(bulk.countryView, placed.countryView);
  EXPECT_EQ(bulk.checkView.size(), bulk.logView.size());
  EXPECT_FALSE(bulk.saved.isEmpty());
  EXPECT_EQ(bulk.saved, placed.saved);
}

}  // namespace
