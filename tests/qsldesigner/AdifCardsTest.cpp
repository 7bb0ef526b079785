// Printing from ADIF without a screen: reading the file into cards, sorting them and
// dividing them into pages.
#include "callsign/FndCall.h"
#include "qsldesigner/AdifCardReader.h"
#include "qsldesigner/CardPages.h"
#include "qsldesigner/CardSort.h"

#include <gtest/gtest.h>

namespace {

TCardReadOptions PerCard(int n) {
  TCardReadOptions o;
  o.qsoCountOnQsl = n;
  o.prefixOf = [](const QString& call) { return call.left(2); };
  return o;
}

QString Call(const TQSORect& c) { return c.Card(QStringLiteral("CALL")); }

TEST(AdifCards, GroupsContactsWithOneStationInReadingOrder) {
  const QByteArray adif =
      "Header line <ADIF_VER:5>3.1.0 <EOH>\r\n"
      "<CALL:4>K1AB <QSO_DATE:8>20240101 <TIME_ON:4>1000 <MODE:2>CW <EOR>\r\n"
      "<CALL:4>DL1X <QSO_DATE:8>20240101 <TIME_ON:4>1005 <MODE:3>USB <EOR>\r\n"
      "<call:4>k1ab <qso_date:8>20240102 <time_on:4>1100 <mode:2>CW <EOR>\r\n"
      "<CALL:4>K1AB <QSO_DATE:8>20240103 <TIME_ON:4>1200 <MODE:2>CW <eor>\r\n";
  const TCardReadResult r = ReadAdifCards(adif, PerCard(2));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.contacts, 4);
  ASSERT_EQ(r.cards.size(), 3u);
  EXPECT_EQ(Call(r.cards[0]), "K1AB");
  EXPECT_EQ(r.cards[0].ContactCount(), 2);
  EXPECT_EQ(r.cards[0].Contact(qsDate, 0), "20240101");
  EXPECT_EQ(r.cards[0].Contact(qsDate, 1), "20240102");
  EXPECT_EQ(Call(r.cards[1]), "DL1X");
  EXPECT_EQ(Call(r.cards[2]), "K1AB");
  EXPECT_EQ(r.cards[2].ContactCount(), 1);
  EXPECT_EQ(r.cards[2].Contact(qsTimeOn, 0), "1200");
  EXPECT_EQ(r.cards[1].Card(QStringLiteral("PREFIX")), "DL");
}

TEST(AdifCards, NormalisesValues) {
  struct Case {
    const char* line;
    const char* field;  // card field, or a contact value by its slot below
    int contactSlot;
    const char* expected;
  };
  const QByteArray longQth(70, 'q'), longComment(220, 'c');
  const Case cases[] = {
      {"<CALL:3>k1a <MODE:3>USB <EOR>", nullptr, qsMode, "SSB"},
      {"<CALL:3>K1A <MODE:3>LSB <EOR>", nullptr, qsRstSent, "59"},
      {"<CALL:3>K1A <MODE:3>LSB <EOR>", nullptr, qsRstRcvd, "59"},
      {"<CALL:3>K1A <MODE:2>CW <EOR>", nullptr, qsRstSent, "599"},
      {"<CALL:3>K1A <MODE:2>CW <RST_RCVD:3>579 <EOR>", nullptr, qsRstRcvd, "579"},
      {"<CALL:3>K1A <MODE:3>FT8 <EOR>", nullptr, qsRstSent, ""},
      {"<CALL:3>k1a <EOR>", "CALL", 0, "K1A"},
      {"<CALL:3>K1A <QSL_SENT:1>N <EOR>", "QSL_SENT", 0, "Y"},
      {"<CALL:3>K1A <EOR>", "QSL_SENT", 0, ""},
      {"<CALL:3>K1A <QSL_RCVD:1>Y <EOR>", "QSL_RCVD", 0, "L"},
      {"<CALL:3>K1A <QSL_RCVD:1>Y <EOR>", nullptr, qsQslText, "TNX"},
      {"<CALL:3>K1A <QSL_RCVD:1>N <EOR>", nullptr, qsQslText, "PSE"},
      {"<CALL:3>K1A <QSL_RCVD:1>R <EOR>", nullptr, qsQslText, "PSE"},
      {"<CALL:3>K1A <EOR>", nullptr, qsQslText, "PSE"},
      {"<CALL:3>K1A <TIME_ON:4>1015 <EOR>", "TIME_OFF", 0, "1015"},
      {"<CALL:3>K1A <TIME_ON:4>1015 <TIME_OFF:4>1020 <EOR>", "TIME_OFF", 0, "1020"},
      {"<CALL:3>K1A <EOR>", "ITUZ", 0, "0"},
      {"<CALL:3>K1A <EOR>", "CQZ", 0, "0"},
      {"<CALL:3>K1A <IOTA:6>eu-005 <EOR>", "IOTA", 0, "EU-005"},
      {"<CALL:3>K1A <QSL_VIA:16>QSL via  dl1abc  <EOR>", "QSL_VIA", 0, "DL1ABC"},
      {"<CALL:3>K1A <QSL_VIA:35>W1AW/1234567890123456789012345678X <EOR>", "QSL_VIA", 0,
       "W1AW/1234567890123456789012345"},
      // The value keeps its case; typed dates are read from their own tag.
      {"<CALL:3>K1A <NAME:4>John <EOR>", "NAME", 0, "John"},
      {"<CALL:3>K1A <QSO_DATE:8:D>20240105 <QSLRDATE:8:D>20240301 <EOR>", "QSLRDATE", 0, "20240301"},
      {"<CALL:3>K1A <QSO_DATE:8:d>20240105 <EOR>", nullptr, qsDate, "20240105"},
      // A value running past the line's end is cut there; text inside a value is no tag.
      {"<CALL:3>K1A <COMMENT:99>short <EOR>", "COMMENT", 0, "short <EOR>"},
      {"<CALL:3>K1A <NOTES:10>x<NAME:1>Y <NAME:2>Al <EOR>", "NAME", 0, "Al"},
      // An unknown field with a type indicator is stepped over by its length.
      {"<APP_X_Y:9:S><NAME:1>Z <CALL:3>K1A <NAME:2>Bo <EOR>", "NAME", 0, "Bo"},
      // UTF-8 lengths count bytes, as the logging program writes them.
      {"<CALL:3>K1A <QTH:5>K\xc3\xb6ln<NAME:2>Al <EOR>", "QTH", 0, "K\u00f6ln"},
  };
  for (const Case& c : cases) {
    const TCardReadResult r = ReadAdifCards(QByteArray(c.line), PerCard(1));
    ASSERT_TRUE(r.ok) << c.line;
    ASSERT_EQ(r.cards.size(), 1u) << c.line;
    const QString got = c.field ? r.cards[0].Card(QString::fromLatin1(c.field)) : r.cards[0].Contact(c.contactSlot, 0);
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.line;
  }
  const TCardReadResult cut =
      ReadAdifCards("<CALL:3>K1A <QTH:70>" + longQth + " <COMMENT:220>" + longComment + " <EOR>", PerCard(1));
  ASSERT_EQ(cut.cards.size(), 1u);
  EXPECT_EQ(cut.cards[0].Card(QStringLiteral("QTH")).size(), 60);
  EXPECT_EQ(cut.cards[0].Card(QStringLiteral("COMMENT")).size(), 200);
}

TEST(AdifCards, QslManagerGivesThePrefixFromTheCountryList) {
  ASSERT_TRUE(LoadCountryList(CountryListPath()));
  TCardReadOptions o;
  o.qsoCountOnQsl = 2;
  const TCardReadResult r = ReadAdifCards(
      "<CALL:5>K1ABC <QSL_VIA:15>QSL VIA DL1ABC <EOR>\n"
      "<CALL:5>W1XYZ <EOR>\n"
      "<CALL:5>W1XYZ <QSL_VIA:5>F5ABC <EOR>\n"
      "<CALL:5>W1XYZ <QSL_VIA:5>G4ABC <EOR>\n",
      o);
  ASSERT_EQ(r.cards.size(), 3u);
  EXPECT_EQ(r.cards[0].Card(QStringLiteral("QSL_VIA")), "DL1ABC");
  EXPECT_EQ(r.cards[0].Card(QStringLiteral("PREFIX")), "DL");
  // The second contact brings the first manager of the card, and its country.
  EXPECT_EQ(r.cards[1].Card(QStringLiteral("QSL_VIA")), "F5ABC");
  EXPECT_EQ(r.cards[1].Card(QStringLiteral("PREFIX")), "F");
  EXPECT_EQ(r.cards[2].Card(QStringLiteral("PREFIX")), "G");
  EXPECT_EQ(CountryPrefixOf(QStringLiteral("W1XYZ")), "K");
  EXPECT_EQ(CountryPrefixOf(QStringLiteral("?")), "");
}

// A record's fields may stand on several lines: the lines before its end belong to it.
TEST(AdifCards, RecordsWithOneFieldPerLine) {
  // No header; a last record without its end is dropped.
  TCardReadResult r = ReadAdifCards(
      "<NAME:3>Bob\n<CALL:3>K1A <EOR>\n<CALL:3>K1B <QSO_DATE:8>20240101\n<EOR>\n<CALL:3>K1C", PerCard(1));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.cards.size(), 2u);
  EXPECT_EQ(r.cards[0].Card(QStringLiteral("NAME")), "Bob");
  EXPECT_EQ(Call(r.cards[1]), "K1B");
  EXPECT_EQ(r.cards[1].Contact(qsDate, 0), "20240101");

  // Every field on a line of its own, tags in lower case, a value holding a line break
  // (its length counts it), contacts grouped across records as on one line.
  r = ReadAdifCards(
      "<call:4>k1ab\r\n<qso_date:8>20240101\r\n<time_on:4>1000\r\n<band:3>20M\r\n<mode:2>CW\r\n"
      "<address:15>Main St 1\r\nTown\r\n<name:2>Al\r\n<eor>\r\n\r\n"
      "<call:4>K1AB\r\n<qso_date:8>20240102\r\n<band:3>40M\r\n<mode:3>USB\r\n<eor>\r\n",
      PerCard(2));
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.cards.size(), 1u);
  const TQSORect& c = r.cards[0];
  EXPECT_EQ(Call(c), "K1AB");
  ASSERT_EQ(c.ContactCount(), 2);
  EXPECT_EQ(c.Contact(qsDate, 0), "20240101");
  EXPECT_EQ(c.Contact(qsTimeOn, 0), "1000");
  EXPECT_EQ(c.Contact(qsBand, 0), "20M");
  EXPECT_EQ(c.Contact(qsRstSent, 0), "599");
  EXPECT_EQ(c.Contact(qsMode, 1), "SSB");
  EXPECT_EQ(c.Contact(qsBand, 1), "40M");
  EXPECT_EQ(c.Card(QStringLiteral("ADDRESS")), "Main St 1\r\nTown");
  EXPECT_EQ(c.Card(QStringLiteral("NAME")), "Al");
}

// A confirmation service's download: free text and its own fields in a header, then one
// field per line, lower-case tags, comments after values, "<eor>" on a line of its own.
TEST(AdifCards, ConfirmationServiceDownload) {
  const QByteArray adif =
      "Confirmation Status Report\n"
      "Generated at 2024-03-01 10:00:00\n"
      "for DL1ABC\n"
      "Query: <all> QSL ONLY: YES <QSL_RCVD:x>\n"
      "\n"
      "<PROGRAMID:4>LoTW\n"
      "<APP_LoTW_LASTQSL:19>2024-02-28 12:00:00\n"
      "<APP_LoTW_NUMREC:1>2\n"
      "\n"
      "<eoh>\n"
      "\n"
      "<APP_LoTW_OWNCALL:6>DL1ABC\n"
      "<STATION_CALLSIGN:6>DL1ABC\n"
      "<CALL:5>K1ABC\n"
      "<BAND:3>20M\n"
      "<FREQ:8>14.08000\n"
      "<MODE:4>MFSK\n"
      "<SUBMODE:3>FT4\n"
      "<APP_LoTW_MODEGROUP:4>DATA\n"
      "<QSO_DATE:8>20240115\n"
      "<TIME_ON:6>101500\n"
      "<QSL_RCVD:1>Y\n"
      "<QSLRDATE:8>20240120\n"
      "<APP_LoTW_RXQSL:19>2024-01-20 11:11:11 // QSL record matched/modified at the service\n"
      "<eor>\n"
      "\n"
      "<APP_LoTW_OWNCALL:6>DL1ABC\n"
      "<call:6>ja1xyz\n"
      "<band:3>40m\n"
      "<mode:2>CW\n"
      "<qso_date:8>20240116\n"
      "<time_on:6>203000\n"
      "<qsl_rcvd:1>N\n"
      "<eor>\n"
      "<APP_LoTW_EOF>\n";
  const TCardReadResult r = ReadAdifCards(adif, PerCard(1));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.contacts, 2);
  ASSERT_EQ(r.cards.size(), 2u);
  const TQSORect& a = r.cards[0];
  EXPECT_EQ(Call(a), "K1ABC");
  EXPECT_EQ(a.Card(QStringLiteral("STATION_CALLSIGN")), "DL1ABC");
  EXPECT_EQ(a.Contact(qsDate, 0), "20240115");
  EXPECT_EQ(a.Contact(qsTimeOn, 0), "101500");
  EXPECT_EQ(a.Contact(qsBand, 0), "20M");
  EXPECT_EQ(a.Contact(qsFreq, 0), "14.08000");
  EXPECT_EQ(a.Contact(qsMode, 0), "FT4");  // the submode names the mode
  EXPECT_EQ(a.Contact(qsQslText, 0), "TNX");
  EXPECT_EQ(a.Card(QStringLiteral("QSL_RCVD")), "L");
  EXPECT_EQ(a.Card(QStringLiteral("QSLRDATE")), "20240120");
  // The header's fields are no card's.
  EXPECT_EQ(a.Card(QStringLiteral("PROGRAMID")), "");
  const TQSORect& b = r.cards[1];
  EXPECT_EQ(Call(b), "JA1XYZ");
  EXPECT_EQ(b.Contact(qsBand, 0), "40m");
  EXPECT_EQ(b.Contact(qsMode, 0), "CW");
  EXPECT_EQ(b.Contact(qsRstSent, 0), "599");
  EXPECT_EQ(b.Contact(qsQslText, 0), "PSE");
  EXPECT_EQ(b.Card(QStringLiteral("STATION_CALLSIGN")), "");
}

TEST(AdifCards, BadLinesAndLimits) {
  TCardReadResult r;

  // A length that is no number stops the reading; what was read stays.
  for (const char* bad : {"<CALL:x>K1B <EOR>", "<CALL:-3>K1B <EOR>", "<CALL:3:S>K1B <EOR>", "<CALL:3 K1B <EOR",
                          "<QSO_DATE:8:X>20240101 <EOR>"}) {
    r = ReadAdifCards(QByteArray("<CALL:3>K1A <EOR>\n") + bad + "\n<CALL:3>K1C <EOR>\n", PerCard(1));
    EXPECT_FALSE(r.ok) << bad;
    EXPECT_EQ(r.message, "Can not convert ADIF file!");
    ASSERT_EQ(r.cards.size(), 1u) << bad;
    EXPECT_EQ(Call(r.cards[0]), "K1A");
  }

  // The card list stops at its cap with a message; a full card's call may still add to an
  // open card.
  TCardReadOptions o = PerCard(2);
  o.maxCards = 2;
  r = ReadAdifCards("<CALL:3>K1A <EOR>\n<CALL:3>K1B <EOR>\n<CALL:3>K1A <EOR>\n<CALL:3>K1C <EOR>\n<CALL:3>K1D <EOR>\n", o);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.capped);
  EXPECT_EQ(r.cards.size(), 2u);
  EXPECT_EQ(r.contacts, 3);
  EXPECT_FALSE(r.message.isEmpty());

  // A line too long for a record is skipped unread and the next one is read.
  const QByteArray huge = "<CALL:3>K1X <COMMENT:9>" + QByteArray(kMaxAdifLineBytes + 10, 'z') + " <EOR>\n";
  r = ReadAdifCards(huge + "<CALL:3>K1Y <EOR>\n", PerCard(1));
  ASSERT_EQ(r.cards.size(), 1u);
  EXPECT_EQ(Call(r.cards[0]), "K1Y");
  // A record that lost such a line is not printed, whatever lines it has besides.
  r = ReadAdifCards("<CALL:3>K1X\n" + QByteArray(kMaxAdifLineBytes + 10, 'z') + "\n<EOR>\n<CALL:3>K1Y <EOR>\n",
                    PerCard(1));
  ASSERT_EQ(r.cards.size(), 1u);
  EXPECT_EQ(Call(r.cards[0]), "K1Y");

  r = ReadAdifCardsFile(QStringLiteral("/nonexistent/x.adi"), PerCard(1));
  EXPECT_FALSE(r.ok);
}

std::vector<TQSORect> Cards(const std::vector<std::array<const char*, 4>>& rows) {
  std::vector<TQSORect> cards;
  for (const auto& [call, prefix, date, time] : rows) {
    TQSORect c;
    c.SetContactCount(1);
    c.SetCard(QStringLiteral("CALL"), QString::fromLatin1(call));
    c.SetCard(QStringLiteral("PREFIX"), QString::fromLatin1(prefix));
    c.SetContact(qsDate, 0, QString::fromLatin1(date));
    c.SetContact(qsTimeOn, 0, QString::fromLatin1(time));
    cards.push_back(c);
  }
  return cards;
}

TEST(CardSort, FourOrders) {
  const std::vector<std::array<const char*, 4>> rows = {{"OK1AB", "OK", "20240102", "0900"},
                                                        {"DL2X", "DL", "20240101", "1200"},
                                                        {"DL1X", "DL", "20240101", "0800"},
                                                        {"D2A", "D2", "20240103", "0000"},
                                                        {"DL1", "DL", "20240101", "08"}};
  const std::pair<int, QStringList> cases[] = {
      {csCountryPrefix, {"D2A", "DL1", "DL1X", "DL2X", "OK1AB"}},
      {csDateQso, {"DL1", "DL1X", "DL2X", "OK1AB", "D2A"}},
      {csCall, {"D2A", "DL1", "DL1X", "DL2X", "OK1AB"}},
      {csNone, {"OK1AB", "DL2X", "DL1X", "D2A", "DL1"}},
  };
  for (const auto& [option, expected] : cases) {
    std::vector<TQSORect> cards = Cards(rows);
    SortCards(cards, option);
    QStringList got;
    for (const TQSORect& c : cards) got << Call(c);
    EXPECT_EQ(got, expected) << option;
  }
}

TEST(CardPages, LabelsColumnByColumnAfterSkippedLabels) {
  TQslProject labels = NewProject(TProjectKind::Labels);  // 2 columns x 5 rows
  std::vector<TQSORect> cards(12);
  TCardPages pages{&labels, &cards, 3, {}};
  ASSERT_EQ(pages.PageCount(), 2);
  for (int place = 0; place < 3; ++place) EXPECT_EQ(pages.CardAt(0, place), -1);
  for (int place = 3; place < 10; ++place) EXPECT_EQ(pages.CardAt(0, place), place - 3);
  for (int place = 0; place < 5; ++place) EXPECT_EQ(pages.CardAt(1, place), 7 + place);
  EXPECT_EQ(pages.CardAt(1, 5), -1);
  // Position 3 is the first column's fourth row; position 5 starts the second column.
  EXPECT_EQ(pages.LabelCell(3), QPoint(0, 3));
  EXPECT_EQ(pages.LabelCell(5), QPoint(1, 0));
  EXPECT_EQ(CardPlacesInPageOrder(pages).size(), 12u);
  // A skip past the sheet stays within it.
  pages.skipLabels = 50;
  EXPECT_EQ(pages.Skip(), 9);
  EXPECT_EQ(pages.PageCount(), 3);
}

TEST(CardPages, PageCountsByKind) {
  TQslProject log = NewProject(TProjectKind::Log);
  ASSERT_EQ(log.QSOCountOnPaper, 30);
  TQslProject card = NewProject(TProjectKind::QslCard);
  TQslProject labels = NewProject(TProjectKind::Labels);
  std::vector<TQSORect> none, one(1), thirty(30), many(31);
  struct Case {
    const TQslProject* p;
    const std::vector<TQSORect>* cards;
    int skip, pages;
  };
  const Case cases[] = {{&log, &many, 5, 2},   {&log, &thirty, 0, 1}, {&log, &none, 0, 0},  {&card, &many, 3, 31},
                        {&card, &none, 0, 0},  {&labels, &none, 4, 0}, {&labels, &one, 9, 1}, {&labels, &one, 0, 1}};
  for (const Case& c : cases) {
    const TCardPages pages{c.p, c.cards, c.skip, {}};
    EXPECT_EQ(pages.PageCount(), c.pages) << static_cast<int>(c.p->Kind) << " " << c.cards->size();
  }
  const TCardPages logPages{&log, &many, 0, {}};
  EXPECT_EQ(logPages.CardAt(1, 0), 30);
  EXPECT_EQ(logPages.CardAt(1, 1), -1);
  // A damaged sheet with no rows still divides.
  labels.Labels.RowCount = 0;
  const TCardPages broken{&labels, &many, 0, {}};
  EXPECT_EQ(broken.PageCount(), 31);
}

}  // namespace
