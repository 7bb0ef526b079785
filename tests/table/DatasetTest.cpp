// The data-set engine: views, editing, change tracking, clones, ranges and searching.
#include "DatasetTestSupport.h"
#include "support/TestSupport.h"
#include "table/TableImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// The tests read the fields as Call, DateQSO, TimeQSO, Freq, Mode, LoTWS and Num. ua9zz is the
// only lower-case call, so it tells code order from case-insensitive order, and Num mixes one-,
// two- and three-digit text.
const QStringList kRows = {
    "UA3ABC|2024-03-01|10:00|14.025|CW|1|10", "K1XYZ|2024-03-02|09:00|7.074|FT8|0|9",
    "ua9zz|2024-02-28|23:00|21.2|SSB|0|100",  "DL1AA|2024-03-01|11:30|3.5|CW|1|2",
};

TEST(Dataset, ClonesKeepTheirOwnOrderAndSeeNewRecordsAfterARebuild) {
  auto t = MakeTable(kRows);
  TTarnTable byDate;
  // The clone shares t's records but keeps its own view, so each can take a different index below.
  byDate.CloneFrom(t.get());
  t->SetIndexFieldNames("Call");
  byDate.SetIndexFieldNames("DateQSO;TimeQSO");
  // Code order puts lower case after upper case, so ua9zz comes after every upper-case call.
  EXPECT_EQ(Column(*t, "Call"), QStringList({"DL1AA", "K1XYZ", "UA3ABC", "ua9zz"}));
  // By date, then time: ua9zz on 02-28, then UA3ABC at 10:00 and DL1AA at 11:30 on 03-01, then
  // K1XYZ on 03-02.
  EXPECT_EQ(Column(byDate, "Call"), QStringList({"ua9zz", "UA3ABC", "DL1AA", "K1XYZ"}));

  // AA1AA sorts first by call as well, so once t is rebuilt it heads t's view.
  AppendRow(byDate, "AA1AA|2024-01-01|00:00|1.8|CW|0|1");
  EXPECT_EQ(t->RecordCount(), 4);  // the other view is not told about a new record
  t->RebuildView();
  EXPECT_EQ(Column(*t, "Call").front(), "AA1AA");

  // A clone's edit changes the shared record at once.
  ASSERT_TRUE(t->Locate("Call", {"K1XYZ"}));
  t->Edit();
  t->FieldByName("Mode")->SetAsString("FT4");
  t->Post();
  ASSERT_TRUE(byDate.Locate("Call", {"K1XYZ"}));
  EXPECT_EQ(byDate.FieldByName("Mode")->AsString(), "FT4");

  // The source cannot close while a clone is open; once the clone closes it can.
  try {
    t->Close();
    FAIL() << "closed with an open clone";
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), "Cloned tables are not closed before source dataset is closed!");
  }
  byDate.Close();
  t->Close();
  EXPECT_FALSE(t->Active());
}

// SyncRecord brings one record's place in a sorted clone up to date: an added record (told
// twice: still one row), an edit that keeps its sort keys, one that moves it, and the
// clone's current record stays current through all of them.
TEST(Dataset, SyncRecordKeepsOneRowPerRecordAndTheCurrentRecord) {
  auto t = MakeTable(kRows);
  TTarnTable byCall;
  byCall.SetIndexFieldNames("Call");
  byCall.CloneFrom(t.get());
  // The clone's current record is UA3ABC, and every check below expects it to stay current.
  ASSERT_TRUE(byCall.Locate("Call", {"UA3ABC"}));
  AppendRow(*t, "EA1AA|2024-05-01|10:00|14.074|FT8|0|1");
  // The record just posted is current in t, so this bookmark names EA1AA.
  const TBookmark added = t->GetBookmark();
  byCall.SyncRecord(added, true);
  // A second notice of the same added record must not add a row: five calls, not six.
  byCall.SyncRecord(added, true);
  EXPECT_EQ(Column(byCall, "Call"), QStringList({"DL1AA", "EA1AA", "K1XYZ", "UA3ABC", "ua9zz"}));
  EXPECT_EQ(byCall.FieldByName("Call")->AsString(), "UA3ABC");
  // EA1AA keeps its call and changes only its mode, ZZ9ZZ moves the record between UA3ABC and
  // ua9zz (Z is below u in code order), and AA0AA moves it to the front. Each time the clone has
  // five rows, holds the call once and stays on UA3ABC.
  for (const char* call : {"EA1AA", "ZZ9ZZ", "AA0AA"}) {
    t->GotoBookmark(added);
    t->Edit();
    t->FieldByName("Call")->SetAsString(call);
    t->FieldByName("Mode")->SetAsString("FT4");
    t->Post();
    // Called without the true that the added record was synced with.
    byCall.SyncRecord(added);
    const QStringList calls = Column(byCall, "Call");
    EXPECT_EQ(calls.size(), 5);
    EXPECT_EQ(calls.count(call), 1) << call;
    EXPECT_EQ(byCall.FieldByName("Call")->AsString(), "UA3ABC") << call;
  }
  EXPECT_EQ(Column(byCall, "Call").front(), "AA0AA");
  byCall.Close();
}

TEST(Dataset, DeletingThroughOneCloneRebuildsEveryView) {
  auto t = MakeTable(kRows);
  TTarnTable other;
  other.CloneFrom(t.get());
  ASSERT_TRUE(t->Locate("Call", {"K1XYZ"}));
  // Deleting through t rebuilds the other view at once. The append in the first test reached t
  // only after RebuildView.
  t->Delete();
  EXPECT_EQ(other.RecordCount(), 3);
  EXPECT_FALSE(other.Locate("Call", {"K1XYZ"}));
  other.Close();
}

TEST(Dataset, CancelChangesRestoresTheLastCommit) {
  auto t = MakeTable(kRows);
  int needToSave = 0;
  // Counts OnNeedToSaveChange calls. Two edits, an append and a delete give only one call when
  // Modified first turns true, and CancelChanges gives one more.
  t->OnNeedToSaveChange = [&](TTarnDataset&) { ++needToSave; };
  ASSERT_TRUE(t->Locate("Call", {"DL1AA"}));
  // Two posts to one record: the restore must go back to the committed CW, not to SSB from the
  // first change.
  for (const char* mode : {"SSB", "AM"}) {
    t->Edit();
    t->FieldByName("Mode")->SetAsString(mode);
    t->Post();
  }
  AppendRow(*t, "N0NEW|2024-04-01|12:00|10.1|CW|0|3");
  ASSERT_TRUE(t->Locate("Call", {"UA3ABC"}));
  t->Delete();
  EXPECT_TRUE(t->Modified());
  EXPECT_EQ(needToSave, 1);  // left zero once
  t->CancelChanges();
  EXPECT_FALSE(t->Modified());
  EXPECT_EQ(needToSave, 2);  // and came back
  EXPECT_EQ(t->RecordCount(), 4);
  ASSERT_TRUE(t->Locate("Call", {"DL1AA"}));
  EXPECT_EQ(t->FieldByName("Mode")->AsString(), "CW");
  // The append is undone and the deleted UA3ABC comes back, so there are four records again.
  EXPECT_FALSE(t->Locate("Call", {"N0NEW"}));
  EXPECT_TRUE(t->Locate("Call", {"UA3ABC"}));
}

TEST(Dataset, CancelOfAPendingEditOrInsertUndoesOnlyThat) {
  auto t = MakeTable(kRows);
  t->First();
  const QString call = t->FieldByName("Call")->AsString();
  t->Edit();
  t->FieldByName("Call")->SetAsString("XX0XX");
  // Only the unposted field change is dropped; the record keeps its call.
  t->Cancel();
  EXPECT_EQ(t->FieldByName("Call")->AsString(), call);
  t->Insert();
  // An insert cancelled before any post adds no record and leaves Modified false.
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 4);
  EXPECT_FALSE(t->Modified());
}

TEST(Dataset, DeletedUncommittedInsertIsNeverSaved) {
  TTestDataFolder data;
  auto t = MakeTable(kRows);
  // The append is posted, so it is an uncommitted record; the delete that follows removes it
  // again.
  AppendRow(*t, "N0NEW|2024-04-01|12:00|10.1|CW|0|3");
  t->Delete();  // the new record is current after its post
  const QString path = data.File("t.dat");
  t->SaveToFile(path);
  TTarnTable back;
  back.SetTableName(path);
  back.Open();
  EXPECT_EQ(back.RecordCount(), 4);
  EXPECT_FALSE(back.Locate("Call", {"N0NEW"}));
  QByteArray image;
  QString error;
  // The raw image is read too, so the count written into it can be checked against the loaded
  // records: 4, not 5.
  ASSERT_TRUE(LoadImageFile(path, &image, &error));
  EXPECT_EQ(image.mid(5, 4), QByteArray("\x04\x00\x00\x00", 4));  // declared record count
}

TEST(Dataset, DescendingInsertInOrderPutsTheNewestQsoOnTop) {
  auto t = MakeTable(kRows);
  t->SetSortOptions(vsoDescendSort | vsoInsertInOrder);
  t->SetIndexFieldNames("DateQSO;TimeQSO");
  // Descending by date and time: K1XYZ on 03-02, then DL1AA at 11:30 and UA3ABC at 10:00 on 03-01,
  // then ua9zz on 02-28.
  EXPECT_EQ(Column(*t, "Call"), QStringList({"K1XYZ", "DL1AA", "UA3ABC", "ua9zz"}));
  AppendRow(*t, "N0NEW|2024-04-01|12:00|10.1|CW|0|3");
  // With vsoInsertInOrder the post places N0NEW, the latest at 04-01, at the top, and it stays
  // current at row 1.
  EXPECT_EQ(t->RecNo(), 1);
  EXPECT_EQ(Column(*t, "Call").front(), "N0NEW");
  AppendRow(*t, "OLD1|2024-03-01|10:30|10.1|CW|0|3");  // lands between two existing ones
  EXPECT_EQ(Column(*t, "Call"), QStringList({"N0NEW", "K1XYZ", "DL1AA", "OLD1", "UA3ABC", "ua9zz"}));
  // OLD1 at 03-01 10:30 falls between DL1AA at 11:30 and UA3ABC at 10:00: fourth of six, and still
  // current.
  EXPECT_EQ(t->RecNo(), 4);
}

TEST(Dataset, RightAlignedTextSortsByLengthFirst) {
  auto t = MakeTable(kRows);
  t->SetIndexFieldNames("Num");
  // Left-aligned text compares character by character, so "10" < "100" < "2" < "9".
  EXPECT_EQ(Column(*t, "Num"), QStringList({"10", "100", "2", "9"}));
  t->FieldByName("Num")->Alignment = TAlignment::Right;
  // After the rebuild, right-aligned values compare shorter first: 2 and 9 have one digit, then
  // 10, then 100.
  t->RebuildView();
  EXPECT_EQ(Column(*t, "Num"), QStringList({"2", "9", "10", "100"}));
}

// A large view is sorted in two halves on two threads and merged: the result is the same
// stable order one thread gives (records with equal keys stay in their stored order).
TEST(Dataset, LargeSortIsStableAcrossItsHalves) {
  const QStringList modes = {"SSB", "CW", "FT8", "RTTY", "AM"};
  QStringList rows;
  std::vector<std::pair<QString, int>> expected;
  for (int i = 0; i < 40000; ++i) {
    // Mixing i*7 with i/3 spreads each mode all through the stored order, so thousands of records
    // share each key.
    const QString mode = modes[(i * 7 + i / 3) % modes.size()];
    rows << QStringLiteral("C%1|2024-03-01|10:00|14.0|%2|0|%3").arg(i).arg(mode).arg(i);
    expected.emplace_back(mode, i);
  }
  // The reference order is modes by code (AM, CW, FT8, RTTY, SSB), with equal modes keeping
  // ascending Num as stored.
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  auto t = MakeTable(rows);
  t->SetIndexFieldNames("Mode");
  const QStringList gotModes = Column(*t, "Mode"), gotNums = Column(*t, "Num");
  ASSERT_EQ(gotModes.size(), 40000);
  for (size_t i = 0; i < expected.size(); ++i) {
    // ASSERT stops at the first mismatch, so a wrong merge reports one index instead of thousands.
    ASSERT_EQ(gotModes[static_cast<qsizetype>(i)], expected[i].first) << i;
    ASSERT_EQ(gotNums[static_cast<qsizetype>(i)].toInt(), expected[i].second) << i;
  }
}

TEST(Dataset, CaseInsensitiveIndex) {
  auto t = MakeTable(kRows);
  t->SetIndexFieldNames("Call");
  EXPECT_EQ(Column(*t, "Call").last(), "ua9zz");  // lower case sorts after upper case by code
  // Case-insensitive, ua9zz compares as UA9ZZ, which still follows UA3ABC, so the list is
  // unchanged.
  t->SetSortOptions(vsoCaseInsensitive);
  EXPECT_EQ(Column(*t, "Call"), QStringList({"DL1AA", "K1XYZ", "UA3ABC", "ua9zz"}));
}

TEST(Dataset, IndexErrors) {
  auto t = MakeTable(kRows);
  // A calculated field lets the second case name a field that exists but cannot be a key.
  t->AddCalcField("Calc", TTarnFieldKind::Integer);
  const struct {
    const char* index;
    const char* message;
  } cases[] = {
      {"Nope", "Field Nope is not found"},
      {"Calc", "There are calc or BLOB fields in list of key fields"},
  };
  for (const auto& c : cases) {
    try {
      t->SetIndexFieldNames(c.index);
      FAIL() << c.index;
    } catch (const ETarnError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(t->IndexFieldNames(), "");  // the old index stays
  }
}

TEST(Dataset, PostChecksKeysAndNumbersAutoIncrements) {
  TTarnTable t;
  t.FieldDefs = {{"Id", TTarnFieldKind::AutoInc, 0, false, {}}, {"Call", TTarnFieldKind::SmallStr, 10, false, {}}};
  // With key checking on and Call unique, a post whose Call matches another record throws.
  t.CheckKeyViolation = true;
  t.UniqueFieldNames = "Call";
  t.Open();
  for (const char* call : {"A1", "B2", "C3"}) {
    t.Append();
    t.FieldByName("Call")->SetAsString(call);
    t.Post();
  }
  // AutoInc numbers follow the order of the posts: 1, 2, 3.
  EXPECT_EQ(Column(t, "Id"), QStringList({"1", "2", "3"}));
  t.Append();
  t.FieldByName("Call")->SetAsString("B2");
  try {
    t.Post();
    FAIL();
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), "Error saving new record: Key violation");
  }
  // Cancel drops the rejected append, so the table is browsing again before the edit.
  t.Cancel();
  ASSERT_TRUE(t.Locate("Call", {"C3"}));
  t.Edit();
  t.FieldByName("Call")->SetAsString("A1");
  try {
    t.Post();
    FAIL();
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), "Error saving record: Key violation");
  }
  t.FieldByName("Call")->SetAsString("C3");  // the record itself does not collide with itself
  t.Post();
  // Numbering goes on from the highest value after a reload.
  const QByteArray image = t.SaveToStream();
  TTarnTable back;
  // The highest stored Id is 3, so D4 gets 4.
  back.LoadFromStream(image);
  back.Append();
  back.FieldByName("Call")->SetAsString("D4");
  back.Post();
  EXPECT_EQ(back.FieldByName("Id")->AsInteger(), 4);
}

TEST(Dataset, ReadOnlyAndStateErrors) {
  auto t = MakeTable(kRows);
  t->AddCalcField("Calc", TTarnFieldKind::Integer);
  auto expectError = [](const std::function<void()>& fn, const QString& message) {
    try {
      fn();
      ADD_FAILURE() << "no error, expected " << message.toStdString();
    } catch (const ETarnError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  // The table is still browsing, so writing a field is refused.
  expectError([&] { t->FieldByName("Call")->SetAsString("X"); }, "Table is not in edit or insert mode");
  expectError([&] { t->FieldByName("Calc")->SetAsInteger(1); }, "Cannot edit CalcFields");
  t->FieldByName("Mode")->ReadOnly = true;
  t->Edit();
  expectError([&] { t->FieldByName("Mode")->SetAsString("X"); }, "Field 'Mode' is read only!");
  // Num holds at most five characters; six is one too many, and the message gives both counts.
  expectError([&] { t->FieldByName("Num")->SetAsString("123456"); },
              "Value of field 'Num' is too long (6 characters, at most 5)");
  t->Cancel();
  t->ReadOnly = true;
  // Cancel above returned the table to browsing, so these errors come from ReadOnly alone.
  expectError([&] { t->Edit(); }, "Read-only record cannot be changed");
  expectError([&] { t->Delete(); }, "Read-only record cannot be changed");
  expectError([&] { t->Append(); }, "You have read only access, you can not add records!");
  t->ReadOnly = false;
  // ReadOnly is cleared before Close, so the last error comes only from the closed state.
  t->Close();
  expectError([&] { t->First(); }, "Cannot do this operation on closed dataset");
}

TEST(Dataset, EmptyValues) {
  TTarnTable t;
  t.FieldDefs = {{"S", TTarnFieldKind::SmallStr, 5, false, {}},   {"D", TTarnFieldKind::Date, 0, false, {}},
                 {"DT", TTarnFieldKind::DateTime, 0, false, {}},  {"I64", TTarnFieldKind::Int64, 0, false, {}},
                 {"I", TTarnFieldKind::Integer, 0, false, {}},    {"B", TTarnFieldKind::Boolean, 0, false, {}},
                 {"F", TTarnFieldKind::Double, 0, false, {}},     {"T", TTarnFieldKind::Time, 0, false, {}},
                 {"L", TTarnFieldKind::String, 80, false, {}},    {"M", TTarnFieldKind::Memo, 0, false, {}}};
  t.Open();
  t.Append();
  t.Post();
  // In a blank posted record, string, date, date-time, 64-bit, long-string and memo fields stay
  // null.
  for (const char* nullField : {"S", "D", "DT", "I64", "L", "M"}) EXPECT_TRUE(t.FieldByName(nullField)->IsNull()) << nullField;
  // Integer, boolean, double and time fields are not null; they read as zero values.
  for (const char* zeroField : {"I", "B", "F", "T"}) EXPECT_FALSE(t.FieldByName(zeroField)->IsNull()) << zeroField;
  EXPECT_EQ(t.FieldByName("B")->AsBoolean(), false);
  EXPECT_EQ(t.FieldByName("F")->AsFloat(), 0.0);
}

TEST(Dataset, DefaultsOfNewRecords) {
  TTarnTable t;
  t.FieldDefs = {{"D", TTarnFieldKind::Date, 0, false, "TODAY"},
                 {"DT", TTarnFieldKind::DateTime, 0, false, "NOW"},
                 {"Code", TTarnFieldKind::String, 40, false, "UNICOD"},
                 {"Mode", TTarnFieldKind::SmallStr, 7, false, "SSB"},
                 {"N", TTarnFieldKind::Integer, 0, false, "notanumber"}};
  t.Open();
  QStringList codes;
  for (int i = 0; i < 2; ++i) {
    t.Append();
    // TODAY and NOW are compared with the current UTC date and time; DT may differ by up to five
    // seconds.
    EXPECT_EQ(t.FieldByName("D")->Value().toDate(), QDateTime::currentDateTimeUtc().date());
    EXPECT_LE(std::abs(t.FieldByName("DT")->Value().toDateTime().secsTo(QDateTime::currentDateTimeUtc())), 5);
    EXPECT_EQ(t.FieldByName("Mode")->AsString(), "SSB");
    // An Integer default that is not a number gives 0.
    EXPECT_TRUE(t.FieldByName("N")->AsString() == "0");
    codes << t.FieldByName("Code")->AsString();
    t.Post();
  }
  EXPECT_FALSE(codes[0].isEmpty());
  // The Code default gives each append a non-empty value, and the two values differ.
  EXPECT_NE(codes[0], codes[1]);
}

TEST(Dataset, RequiredFieldsMustHaveAValue) {
  TTarnTable t;
  t.FieldDefs = LogLikeDefs();
  // OnCreateFields sets Required on Call, so posting the blank append throws.
  t.OnCreateFields = [](TTarnDataset& ds) { ds.FieldByName("Call")->Required = true; };
  t.Open();
  t.Append();
  try {
    t.Post();
    FAIL();
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), "Field 'Call' must have a value");
  }
  t.FieldByName("Call")->SetAsString("K1A");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST(Dataset, CalculatedAndLookupFields) {
  auto modes = std::make_unique<TTarnTable>();
  modes->FieldDefs = {{"Mode", TTarnFieldKind::SmallStr, 7, false, {}}, {"Class", TTarnFieldKind::SmallStr, 5, false, {}}};
  modes->Open();
  for (auto [m, c] : {std::pair{"CW", "CW"}, {"FT8", "DIGI"}, {"SSB", "PHONE"}}) {
    modes->Append();
    modes->FieldByName("Mode")->SetAsString(m);
    modes->FieldByName("Class")->SetAsString(c);
    modes->Post();
  }
  TTarnTable t;
  t.FieldDefs = LogLikeDefs();
  t.AddCalcField("Khz", TTarnFieldKind::Double);
  // ModeClass takes Class from the modes record with the same Mode: CW gives CW, FT8 gives DIGI,
  // SSB gives PHONE.
  t.AddLookupField("ModeClass", TTarnFieldKind::SmallStr, 5, modes.get(), "Mode", "Mode", "Class");
  // Khz is Freq times 1000: 3.5 gives 3500, 21.2 gives 21200.
  t.OnCalcFields = [](TTarnDataset& ds) { ds.FieldByName("Khz")->SetAsFloat(ds.FieldByName("Freq")->AsFloat() * 1000); };
  t.Open();
  for (const QString& r : kRows) AppendRow(t, r);
  t.SetIndexFieldNames("Call");
  // In call order the frequencies are DL1AA 3.5, K1XYZ 7.074, UA3ABC 14.025 and ua9zz 21.2.
  EXPECT_EQ(Column(t, "Khz"), QStringList({"3500", "7074", "14025", "21200"}));
  EXPECT_EQ(Column(t, "ModeClass"), QStringList({"CW", "DIGI", "CW", "PHONE"}));
  t.First();
  EXPECT_DOUBLE_EQ(t.FieldByName("Khz")->AsFloat(), 3500);
  // Lookup returns the named fields of the matching record as a list, in the order the names are
  // given.
  EXPECT_EQ(t.Lookup("Call", {"K1XYZ"}, "Khz;ModeClass"), QVariant(QVariantList{7074.0, "DIGI"}));
  EXPECT_EQ(t.RecNo(), 1);  // Lookup does not move
}

TEST(Dataset, LocateWithOptions) {
  auto t = MakeTable(kRows);
  const struct {
    const char* value;
    int options;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"UA3ABC", 0, "UA3ABC"},        {"ua3abc", 0, nullptr},         {"ua3abc", loCaseInsensitive, "UA3ABC"},
      {"UA9", loPartialKey, nullptr}, {"UA9", loPartialKey | loCaseInsensitive, "ua9zz"},
  };
  // loPartialKey matches a prefix. UA9 alone misses because only ua9zz starts that way, in lower
  // case; with loCaseInsensitive as well it finds ua9zz.
  for (const auto& c : cases) {
    t->First();
    const bool ok = t->Locate("Call", {c.value}, c.options);
    EXPECT_EQ(ok, c.found != nullptr) << c.value;
    if (ok) {
      EXPECT_EQ(t->FieldByName("Call")->AsString(), c.found);
    }
  }
  // Several fields take values in field order. UA3ABC and DL1AA both have CW with LoTWS 1, and
  // Locate stops at UA3ABC, the first in the unsorted view.
  EXPECT_TRUE(t->Locate("Mode;LoTWS", {"CW", true}));
  EXPECT_EQ(t->FieldByName("Call")->AsString(), "UA3ABC");
  // Date and double values are matched against typed fields, not given as text.
  EXPECT_TRUE(t->Locate("DateQSO", {QDate(2024, 3, 2)}));
  EXPECT_EQ(t->FieldByName("Call")->AsString(), "K1XYZ");
  EXPECT_TRUE(t->Locate("Freq", {21.2}));
  EXPECT_EQ(t->FieldByName("Call")->AsString(), "ua9zz");
}

// Several searches in one pass: every matching row in view order with the first search it
// matches; the current record stays where it was.
TEST(Dataset, FindRowsGivesEveryMatchOfSeveralSearches) {
  auto t = MakeTable(kRows + QStringList{"UA3ABC|2024-03-05|08:00|14.1|CW|0|4"});
  t->SetIndexFieldNames("DateQSO;TimeQSO");
  ASSERT_TRUE(t->Locate("Call", {"K1XYZ"}));
  // Each pair is a 0-based view row and the index of the first search it matches. Row 0 (ua9zz)
  // matches none. Rows 1 and 2 are CW (search 1), row 3 is K1XYZ (search 2), and row 4 matches
  // search 0 before its CW could count.
  const auto hits = t->FindRows({{"Call;DateQSO", {"UA3ABC", QDate(2024, 3, 5)}}, {"Mode", {"CW"}}, {"Call", {"K1XYZ"}}});
  // View order: ua9zz, UA3ABC 03-01, DL1AA, K1XYZ, UA3ABC 03-05.
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 1}, {3, 2}, {4, 0}};
  EXPECT_EQ(hits, expected);
  EXPECT_EQ(t->FieldByName("Call")->AsString(), "K1XYZ");
  EXPECT_TRUE(t->FindRows({{"Call", {"N0NONE"}}}).empty());
  EXPECT_THROW(t->FindRows({{"NoSuchField", {"x"}}}), ETarnError);
}

TEST(Dataset, RangesAndMasterDetail) {
  auto t = MakeTable(kRows);
  t->SetRangeFieldNames("Mode");
  // CW to CW keeps UA3ABC and DL1AA; CW to FT8 adds K1XYZ, and SSB stays outside.
  t->SetRange("CW", "CW");
  EXPECT_EQ(t->RecordCount(), 2);
  t->SetRange("CW", "FT8");
  EXPECT_EQ(t->RecordCount(), 3);
  t->CancelRange();
  EXPECT_EQ(t->RecordCount(), 4);

  auto modes = std::make_unique<TTarnTable>();
  modes->FieldDefs = {{"Mode", TTarnFieldKind::SmallStr, 7, false, {}}};
  modes->Open();
  for (const char* m : {"CW", "SSB"}) {
    modes->Append();
    modes->FieldByName("Mode")->SetAsString(m);
    modes->Post();
  }
  t->SetRangeFieldNames("Mode");
  t->SetMasterFields("Mode");
  // With Mode as master field, t shows the records whose Mode equals the current modes record: two
  // for CW, then only ua9zz for SSB.
  t->SetMasterSource(modes.get());
  modes->First();
  EXPECT_EQ(t->RecordCount(), 2);
  modes->Next();
  EXPECT_EQ(Column(*t, "Call"), QStringList({"ua9zz"}));
  AppendRow(*t, "W1NEW");  // a new detail takes the master's key
  EXPECT_EQ(t->FieldByName("Mode")->AsString(), "SSB");
  try {
    // modes already feeds t, so making t the master of modes would form a loop and is refused.
    modes->SetMasterSource(t.get());
    FAIL();
  } catch (const ETarnError& e) {
    EXPECT_EQ(e.Message(), "Circular data link");
  }
  // modes is declared after t and is destroyed before it, so t is detached from it first.
  t->SetMasterSource(nullptr);
}

TEST(Dataset, ClosedTableKeepsItsRecordsAndCanBeSaved) {
  TTestDataFolder data;
  auto t = MakeTable(kRows);
  // The records stay in memory after Close, so SaveToFile still writes all four.
  t->Close();
  const QString path = data.File("closed.dat");
  t->SaveToFile(path);
  TTarnTable back;
  back.SetTableName(path);
  back.Open();
  EXPECT_EQ(back.RecordCount(), 4);
}

TEST(Dataset, OpenErrors) {
  TTestDataFolder data;
  const struct {
    TTarnLoadMode mode;
    QString name;
    QString message;
  } cases[] = {
      {TTarnLoadMode::lmClear, "", "Error creating table (no field descriptions)"},
      {TTarnLoadMode::lmFile, data.File("missing.dat"), "Error opening file " + data.File("missing.dat")},
      {TTarnLoadMode::lmStream, "", "Loading stream is not assigned"},
      {TTarnLoadMode::lmClone, "", "Cloned table is not active!"},
  };
  for (const auto& c : cases) {
    TTarnTable t;
    t.SetTableName(c.name);
    // Each load mode lacks its input: field definitions, the file, a stream, or an active table to
    // clone.
    t.LoadMode = c.mode;
    try {
      t.Open();
      ADD_FAILURE() << c.message.toStdString();
    } catch (const ETarnError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_FALSE(t.Active());
  }
}

TEST(Dataset, PartialOpenKeepsTheRecordsBeforeTheDamage) {
  TTestDataFolder data;
  auto t = MakeTable(kRows);
  const QString path = data.File("damaged.dat");
  t->SaveToFile(path);
  QByteArray image = ReadWholeFile(path);
  image.chop(3);  // cut into the last record
  WriteWholeFile(path, image);

  TTarnTable strict;
  strict.SetTableName(path);
  try {
    strict.Open();
    FAIL();
  } catch (const ETarnError& e) {
    // Without PartialOpen, the damage fails the whole open.
    EXPECT_TRUE(e.Message().startsWith("Error opening table: ")) << e.Message().toStdString();
  }
  EXPECT_FALSE(strict.Active());

  TMessageRecorder messages;
  TTarnTable partial;
  partial.SetTableName(path);
  partial.PartialOpen = true;
  partial.Open();
  // PartialOpen keeps the three whole records before the cut one and shows the error once as a
  // message instead of throwing.
  EXPECT_EQ(partial.RecordCount(), 3);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.Texts()[0].startsWith("Error opening table: "));
}

TEST(Dataset, SaveChangesThroughACloneWritesTheSourceFile) {
  TTestDataFolder data;
  const QString path = data.File("log.dat");
  MakeTable(kRows)->SaveToFile(path);
  TTarnTable source;
  source.SetTableName(path);
  source.Open();
  TTarnTable clone;
  clone.CloneFrom(&source);
  AppendRow(clone, "N0NEW|2024-04-01|12:00|10.1|CW|0|3");
  // Saving through the clone writes the source's file, which back then reads as five records.
  clone.SaveChanges();
  clone.CommitChanges();
  EXPECT_EQ(source.RecordCount(), 5);  // the source's view was rebuilt
  // The clone is closed before the source, since a source cannot close while a clone is open.
  clone.Close();
  TTarnTable back;
  back.SetTableName(path);
  back.Open();
  EXPECT_EQ(back.RecordCount(), 5);
}

TEST(Dataset, BookmarksSurviveReordering) {
  auto t = MakeTable(kRows);
  ASSERT_TRUE(t->Locate("Call", {"DL1AA"}));
  const TBookmark b = t->GetBookmark();
  // By Freq, DL1AA (3.5) comes first; moving to the last row shows that the bookmark, not the
  // position, finds the record.
  t->SetIndexFieldNames("Freq");
  t->Last();
  ASSERT_TRUE(t->BookmarkValid(b));
  t->GotoBookmark(b);
  EXPECT_EQ(t->FieldByName("Call")->AsString(), "DL1AA");
  t->Delete();
  EXPECT_FALSE(t->BookmarkValid(b));
}

TEST(Dataset, NavigationAndScrollEvents) {
  auto t = MakeTable(kRows);
  int scrolls = 0;
  t->AfterScroll = [&](TTarnDataset&) { ++scrolls; };
  t->First();
  EXPECT_TRUE(t->Bof());
  t->Next();
  t->Next();
  EXPECT_EQ(t->RecNo(), 3);
  // From row 3 of 4 only one step is possible, so MoveBy returns 1 and sets Eof.
  EXPECT_EQ(t->MoveBy(10), 1);
  EXPECT_TRUE(t->Eof());
  t->Next();
  EXPECT_TRUE(t->Eof());
  // First, the two Next calls and MoveBy each moved once; the Next at Eof did not move.
  EXPECT_EQ(scrolls, 4);  // First moved from the last posted record
  t->SetRecNo(2);
  t->Prior();
  // From row 2 the first Prior reaches row 1, and the second only sets Bof.
  t->Prior();
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->RecNo(), 1);
}

}  // namespace

#include "table/TarnBlobStream.h"

namespace {

TEST(Dataset, BlobStreamReadsAndWritesAField) {
  TTarnTable t;
  t.FieldDefs = {{"Photo", TTarnFieldKind::Graphic, 0, false, {}}, {"Note", TTarnFieldKind::Memo, 0, false, {}}};
  t.Open();
  t.Append();
  {
    // The braces end both writing streams before Post is called.
    TTarnBlobStream photo(t.FieldByName("Photo"), QIODevice::WriteOnly);
    photo.write(QByteArray("\x89PNG\0\1", 6));
    TTarnBlobStream note(t.FieldByName("Note"), QIODevice::WriteOnly);
    note.write("line 1\r\nline 2");
  }
  t.Post();
  TTarnBlobStream photo(t.FieldByName("Photo"), QIODevice::ReadOnly);
  EXPECT_EQ(photo.readAll(), QByteArray("\x89PNG\0\1", 6));
  // The memo keeps the CR LF pair as it was written.
  EXPECT_EQ(t.FieldByName("Note")->AsString(), "line 1\r\nline 2");
}

}  // namespace

#include "table/TarnSession.h"

namespace {

TEST(Dataset, APasswordSetOnATableProtectsItsSavesAndIsRemembered) {
  TTestDataFolder data;
  // The session is one shared instance, so passwords remembered by other tests are cleared first.
  TTarnSession::Instance().ForgetPasswords();
  auto t = MakeTable({"UA3ABC|2024-03-01|10:00|14.025|CW|1|10"});
  t->Password = "s3cret";
  const QString path = data.File("secret.dat");
  t->SaveToFile(path);
  EXPECT_EQ(ReadWholeFile(path).at(4), 'P');
  EXPECT_TRUE(TTarnSession::Instance().RememberedPasswords().contains("s3cret"));
  TTarnSession::Instance().ForgetPasswords();
  // The prompt gives no password, so a table opened without one has nothing to try.
  TTarnSession::Instance().SetPasswordPrompt([](const QString&) { return std::optional<QString>(); });
  TTarnTable wrong;
  wrong.SetTableName(path);
  EXPECT_THROW(wrong.Open(), ETarnError);
  TTarnTable right;
  right.SetTableName(path);
  right.Password = "s3cret";
  right.Open();
  EXPECT_EQ(right.RecordCount(), 1);
  // The prompt is reset so later tests do not get this one.
  TTarnSession::Instance().SetPasswordPrompt({});
}

// A handler that throws in the middle of a step leaves the data set browsing the record it
// was on: no state, active record, record position of a calculation or pending change of
// the failed step is left behind.
TEST(Dataset, AThrowingHandlerLeavesTheDatasetAsItWas) {
  const auto boom = [] { throw ETarnError("boom"); };
  const struct {
    const char* what;
    std::function<void(TTarnTable&)> act;  // arms the handler and runs a step that calls it
  } cases[] = {
      {"OnNewRecord",
       [&](TTarnTable& t) {
         t.OnNewRecord = [&](TTarnDataset&) { boom(); };
         t.Insert();
       }},
      {"OnFilterRecord",
       [&](TTarnTable& t) {
         t.OnFilterRecord = [&](TTarnDataset&, bool&) { boom(); };
         t.SetFiltered(true);
       }},
      {"OnCalcFields",
       [&](TTarnTable& t) {
         t.AddCalcField("Khz", TTarnFieldKind::Double);
         t.OnCalcFields = [&](TTarnDataset&) { boom(); };
         t.ValueAt(0, t.FieldByName("Khz"));
       }},
      {"OnGetText",
       [&](TTarnTable& t) {
         t.FieldByName("Call")->OnGetText = [&](TField&, QString&, bool) { boom(); };
         t.DisplayTextAt(0, t.FieldByName("Call"));
       }},
  };
  for (const auto& c : cases) {
    auto t = MakeTable(kRows);
    t->SetIndexFieldNames("Call");
    t->Last();  // ua9zz: neither the first row of the view nor the first record of the store
    EXPECT_THROW(c.act(*t), ETarnError) << c.what;
    // Every handler is cleared before the checks, whichever case armed it.
    t->OnNewRecord = nullptr;
    t->OnFilterRecord = nullptr;
    t->OnCalcFields = nullptr;
    t->FieldByName("Call")->OnGetText = nullptr;
    EXPECT_EQ(t->State(), TDataSetState::Browse) << c.what;
    // CalcRecNo 0 shows that no calculation position is left from the OnCalcFields case.
    EXPECT_EQ(t->CalcRecNo(), 0) << c.what;
    EXPECT_FALSE(t->Modified()) << c.what;
    EXPECT_EQ(t->RecordCount(), 4) << c.what;
    EXPECT_EQ(t->FieldByName("Call")->AsString(), "ua9zz") << c.what;
  }

  // A view that cannot be built leaves the table closed and off its store; it opens later.
  TTarnTable t;
  t.FieldDefs = LogLikeDefs();
  t.SetIndexFieldNames("Nope");
  // Open with an unknown index field throws, and the table must not stay listed among its cursor's
  // data sets.
  EXPECT_THROW(t.Open(), ETarnError);
  EXPECT_FALSE(t.Active());
  EXPECT_TRUE(t.Cursor()->Datasets().empty());
  t.SetIndexFieldNames("Call");
  t.Open();
  EXPECT_TRUE(t.Active());
}

}  // namespace

// Posting with the order suspended puts each new record at the end of the view; resuming
// gives the view that placing each record in order as it was posted gives (records of
// equal keys: the later post first), for every sort option, with records already in the
// view, deletes of old and of new records in between (also through a clone), and the
// current record kept.
// A search in between finds what it would find in the ordered view.
TEST(Dataset, SuspendedOrderGivesTheOrderOfPostsInOrder) {
  const QStringList calls = {"DL1AA", "dl1aa", "K1XYZ", "UA3ABC", "AA1AA"};
  QStringList rows;
  for (int i = 0; i < 400; ++i) {
    // Few distinct keys, so many records share them; the number tells the records apart.
    const int v = (i * 7919) % 97;
    rows << QStringLiteral("%1|2024-03-%2|1%3:00|14.0|CW|0|%4")
                .arg(calls[v % 5])
                .arg(1 + v % 3, 2, 10, QLatin1Char('0'))
                .arg(v % 2)
                .arg(i);
  }
  const struct {
    const char* index;
    int options;
  } cases[] = {
      {"DateQSO;TimeQSO", vsoInsertInOrder},
      {"DateQSO;TimeQSO", vsoInsertInOrder | vsoDescendSort},
      {"Call;DateQSO", vsoInsertInOrder | vsoCaseInsensitive},
      {"Call", vsoInsertInOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index + std::to_string(c.options));
    auto ordered = MakeTable(rows.mid(0, 50));
    // Both tables start from the same 50 rows; ordered keeps its order on every post, while bulk
    // suspends it.
    auto bulk = MakeTable(rows.mid(0, 50));
    std::map<TTarnTable*, TBookmark> old;
    std::map<TTarnTable*, std::unique_ptr<TTarnTable>> clones;  // a delete through one reaches the view
    for (TTarnTable* t : {ordered.get(), bulk.get()}) {
      t->SetSortOptions(c.options);
      t->SetIndexFieldNames(c.index);
      // Num 20 is a loaded record, deleted at i == 210 to test deleting a record that was in the
      // view before the suspend.
      ASSERT_TRUE(t->Locate("Num", {"20"}));
      old[t] = t->GetBookmark();
      clones[t] = std::make_unique<TTarnTable>();
      clones[t]->CloneFrom(t);
    }
    bulk->SuspendOrder();
    bulk->SuspendOrder();  // nested: only the outer resume puts the view in order
    for (int i = 50; i < rows.size(); ++i) {
      for (TTarnTable* t : {ordered.get(), bulk.get()}) {
        AppendRow(*t, rows[i]);
        if (i == 200) t->Delete();  // the record just posted
        if (i == 210) {
          t->GotoBookmark(old[t]);
          t->Delete();
        }
        if (i == 250 || i == 260) {
          // Through the clone: an old record, then one posted since.
          clones[t]->RebuildView();
          // Num 30 was loaded before the loop; Num 220 was posted at i == 220, while bulk's order
          // was suspended.
          ASSERT_TRUE(clones[t]->Locate("Num", {i == 250 ? QString("30") : QString("220")}));
          clones[t]->Delete();
        }
      }
      if (i == 150) {
        // The first record of a call as the ordered view has it.
        ASSERT_TRUE(ordered->Locate("Call", {"K1XYZ"}));
        ASSERT_TRUE(bulk->Locate("Call", {"K1XYZ"}));
        EXPECT_EQ(bulk->FieldByName("Num")->AsString(), ordered->FieldByName("Num")->AsString());
        // Even while suspended, the row number must match the ordered view.
        EXPECT_EQ(bulk->RecNo(), ordered->RecNo());
      }
    }
    EXPECT_EQ(bulk->RecNo(), bulk->RecordCount());  // the record just posted is current, at the end
    bulk->ResumeOrder();
    // Two SuspendOrder calls need two ResumeOrder calls; after the first, the order is still
    // suspended.
    EXPECT_TRUE(bulk->OrderSuspended());
    bulk->ResumeOrder();
    EXPECT_FALSE(bulk->OrderSuspended());
    EXPECT_EQ(Column(*bulk, "Num"), Column(*ordered, "Num"));
    // The last appended row, Num 399, stays current through the resume.
    EXPECT_EQ(bulk->FieldByName("Num")->AsString(), "399");
    EXPECT_EQ(bulk->RecNo(), ordered->RecNo());
    // Saving both tables must give identical bytes, so the records agree as well as the views.
    EXPECT_EQ(bulk->SaveToStream(), ordered->SaveToStream());
    // Each clone is closed while its source is still open, since closing a source with an open
    // clone throws.
    for (auto& [t, clone] : clones) clone->Close();
  }
}
