// A QTableView on the offscreen platform shows, edits and saves a table through the model.
#include "DatasetTestSupport.h"
#include "support/TestSupport.h"
#include "table/TarnModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Counts the item-model tester's complaints.
int gModelTestFailures = 0;
QtMessageHandler gPreviousHandler = nullptr;
void CountModelTestFailures(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (ctx.category && QByteArray(ctx.category) == "qt.modeltest") ++gModelTestFailures;
  if (gPreviousHandler) gPreviousHandler(type, ctx, msg);
}

TEST(TableModel, ViewShowsEditsAndSaves) {
  TTestDataFolder data;
  const QString path = data.File("grid.dat");
  MakeTable({"UA3ABC|2009-03-25|10:00|14.025|CW|1|10", "K1XYZ|2009-03-26|09:00|7.074|FT8|0|9"})->SaveToFile(path);

  TTarnTable t;
  t.SetTableName(path);
  t.Open();
  t.FieldByName("Info")->Visible = false;
  t.FieldByName("DateQSO")->DisplayLabel = "Date";
  TTarnTableModel model(&t);
  model.ResetColumns();
  gPreviousHandler = qInstallMessageHandler(CountModelTestFailures);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

  QTableView view;
  view.setModel(&model);
  view.resize(800, 300);
  view.show();
  QApplication::processEvents();

  ASSERT_EQ(model.columnCount(), 7);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(model.index(0, 0).data().toString(), "UA3ABC");
  EXPECT_EQ(model.index(0, 1).data().toString(), "25-03-2009");
  EXPECT_EQ(model.index(0, 3).data().toString(), "14.025");
  EXPECT_EQ(model.index(0, 5).data().toString(), "True");
  EXPECT_TRUE(view.visualRect(model.index(1, 0)).isValid());
  // A log grid shows yes/no as a check mark or nothing; the value itself stays a bool.
  model.SetBooleansAsCheckMarks(true);
  EXPECT_EQ(model.index(0, 5).data().toString(), QString::fromUtf8("\u2713"));
  EXPECT_EQ(model.index(1, 5).data().toString(), "");
  EXPECT_EQ(model.index(1, 5).data(Qt::EditRole), QVariant(false));
  EXPECT_EQ(model.index(0, 5).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_EQ(model.index(0, 0).data().toString(), "UA3ABC");  // other fields as before
  model.SetBooleansAsCheckMarks(false);

  // Edit through the model: the record changes and a bad value is refused.
  EXPECT_TRUE(model.setData(model.index(1, 4), "FT4"));
  EXPECT_EQ(model.index(1, 4).data().toString(), "FT4");
  {
    TMessageRecorder messages;
    EXPECT_FALSE(model.setData(model.index(1, 3), "abc"));
    EXPECT_EQ(messages.Messages().size(), 1u);
  }
  EXPECT_EQ(t.State(), TDataSetState::Browse);

  // Rows follow inserts, deletes and view rebuilds.
  AppendRow(t, "DL1AA|2009-03-27|12:00|3.5|CW|0|1");
  EXPECT_EQ(model.rowCount(), 3);
  t.SetIndexFieldNames("Call");
  EXPECT_EQ(model.index(0, 0).data().toString(), "DL1AA");
  t.First();
  t.Delete();
  EXPECT_EQ(model.rowCount(), 2);
  t.SaveChanges();
  t.CommitChanges();

  qInstallMessageHandler(gPreviousHandler);
  EXPECT_EQ(gModelTestFailures, 0);

  TTarnTable back;
  back.SetTableName(path);
  back.Open();
  back.SetIndexFieldNames("Call");
  EXPECT_EQ(Column(back, "Call"), QStringList({"K1XYZ", "UA3ABC"}));
  EXPECT_EQ(Column(back, "Mode"), QStringList({"FT4", "CW"}));
}

TEST(TableModel, CurrentRowFollowsTheDatasetOnceControlsAreEnabled) {
  auto t = MakeTable({"A1A|2009-03-25|10:00|14.025|CW|1|10", "B1B|2009-03-26|09:00|7.074|FT8|0|9",
                      "C1C|2009-03-27|09:00|7.074|FT8|0|9"});
  TTarnTableModel model(t.get());
  std::vector<int> rows;
  QObject::connect(&model, &TTarnTableModel::CurrentRowChanged, [&](int row) { rows.push_back(row); });
  t->SetRecNo(2);
  EXPECT_EQ(rows, std::vector<int>{1});
  // A walk with controls disabled is told once, at the end, where it stopped.
  t->DisableControls();
  t->First();
  t->Next();
  t->Next();
  EXPECT_EQ(rows.size(), 1u);
  t->EnableControls();
  EXPECT_EQ(rows, (std::vector<int>{1, 2}));
}

}  // namespace
