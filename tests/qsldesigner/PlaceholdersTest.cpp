// Placeholder substitution for a card and in template mode, and the via test.
#include "qsldesigner/Placeholders.h"

#include <gtest/gtest.h>

namespace {

// Contact 0 holds well-formed values. Contact 1 holds a date that is no date, a one-digit time and
// a frequency below 7 MHz, and has no mode. NAME itself holds a placeholder.
TQSORect SampleCard() {
  TQSORect c;
  c.SetContactCount(2);
  c.SetContact(qsDate, 0, QStringLiteral("20111109"));
  c.SetContact(qsTimeOn, 0, QStringLiteral("1015"));
  c.SetContact(qsFreq, 0, QStringLiteral("14.074"));
  c.SetContact(qsBand, 0, QStringLiteral("20M"));
  c.SetContact(qsMode, 0, QStringLiteral("FT8"));
  c.SetContact(qsRstSent, 0, QStringLiteral("-10"));
  c.SetContact(qsRstRcvd, 0, QStringLiteral("-12"));
  c.SetContact(qsQslText, 0, QStringLiteral("TNX"));
  c.SetContact(qsOperator, 0, QStringLiteral("OP1"));
  c.SetContact(qsDate, 1, QStringLiteral("2011x109"));
  c.SetContact(qsTimeOn, 1, QStringLiteral("9"));
  c.SetContact(qsFreq, 1, QStringLiteral("3.573"));
  c.SetContact(qsBand, 1, QStringLiteral("80M"));
  c.SetCard(QStringLiteral("CALL"), QStringLiteral("DL1ABC"));
  c.SetCard(QStringLiteral("NAME"), QStringLiteral("Hans [QTH]"));
  c.SetCard(QStringLiteral("QTH"), QStringLiteral("Bonn"));
  c.SetCard(QStringLiteral("PREFIX"), QStringLiteral("DL"));
  c.SetCard(QStringLiteral("WFF"), QStringLiteral("DLFF-0001"));
  return c;
}

// contact picks whose values fill the contact placeholders. via is written into the card's
// QSL_VIA, and viaDetermine turns on the call-shape test for it.
struct Case {
  const char* name;
  const char* text;
  int contact;
  int dateFormat;
  int freqFormat;
  const char* via;
  bool viaDetermine;
  const char* expected;
};

TEST(Placeholders, CardValues) {
  // Worked values: 20111109 gives "09 Nov 2011", "09-11-2011" or "09-11-11" by date format. 14.074
  // with format 2 gives "14", but 3.573 keeps one decimal as "3.6".
  const Case cases[] = {
      {"date format 0", "[QSO_DATE]", 0, 0, 0, "", false, "09 Nov 2011"},
      {"date format 1", "[QSO_DATE]", 0, 1, 0, "", false, "09-11-2011"},
      {"date format 2", "[QSO_DATE]", 0, 2, 0, "", false, "09-11-11"},
      {"date not a date", "[QSO_DATE]", 1, 0, 0, "", false, "2011x109"},
      {"time", "[TIME_ON] UTC", 0, 0, 0, "", false, "10:15 UTC"},
      {"short time as it is", "[TIME_ON]", 1, 0, 0, "", false, "9"},
      {"freq three decimals", "[FREQ]", 0, 0, 0, "", false, "14.074"},
      {"freq one decimal", "[FREQ]", 0, 0, 1, "", false, "14.1"},
      {"freq whole MHz", "[FREQ]", 0, 0, 2, "", false, "14"},
      {"freq below 7 MHz keeps one decimal", "[FREQ]", 1, 0, 2, "", false, "3.6"},
      {"second contact", "[BAND] [MODE]", 1, 0, 0, "", false, "80M "},
      {"contact values", "[BAND] [MODE] [RST_SENT]/[RST_RCVD] [OPERATOR] [QSL]", 0, 0, 0, "", false,
       "20M FT8 -10/-12 OP1 TNX"},
      {"every occurrence", "[CALL] de [CALL]", 0, 0, 0, "", false, "DL1ABC de DL1ABC"},
      {"inserted values are searched again", "[NAME]", 0, 0, 0, "", false, "Hans Bonn"},
      {"prefix under both names", "[PREFIX] [COUNTRY_PREFIX] [WFF]", 0, 0, 0, "", false, "DL DL DLFF-0001"},
      {"case-sensitive", "[call]", 0, 0, 0, "", false, "[call]"},
      {"via empty", "[QSL_VIA:]", 0, 0, 0, "", false, ""},
      {"via set", "[QSL_VIA:]|[QSL_VIA]", 0, 0, 0, "UA3ABC", false, "via: UA3ABC|UA3ABC"},
      {"via test passes a call", "[QSL_VIA:]", 0, 0, 0, "UA3ABC", true, "via: UA3ABC"},
      {"via test passes a prefixed call", "[QSL_VIA]", 0, 0, 0, "F/UA3ABC", true, "F/UA3ABC"},
      {"via test refuses a blank", "[QSL_VIA:]", 0, 0, 0, "UA3 ABC", true, ""},
      {"via untested when off", "[QSL_VIA]", 0, 0, 0, "BUREAU", false, "BUREAU"},
  };
  // The same card serves every case. Only QSL_VIA changes, and it is set anew each time so no case
  // inherits the previous one's manager.
  TQSORect card = SampleCard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card.SetCard(QStringLiteral("QSL_VIA"), QString::fromLatin1(c.via));
    TSubstSettings s;
    s.DateFormat = c.dateFormat;
    s.FreqFormat = c.freqFormat;
    s.ViaDetermine = c.viaDetermine;
    EXPECT_EQ(SubstitutePlaceholders(QString::fromLatin1(c.text), &card, c.contact, s),
              QString::fromLatin1(c.expected));
  }
}

TEST(Placeholders, TemplateModeOnlyWithUseTemplate) {
  TSubstSettings s;
  s.TemplateCall = QStringLiteral("R1ZZZ");
  s.TemplateOperator = QStringLiteral("Ivan");
  const QString text = QStringLiteral("[CALL] [QSO_DATE] [TIME_ON] [BAND] [FREQ] [MODE] [RST_SENT] [OPERATOR] [QSL] [QSL_VIA:]");
  // Without UseTemplate the text comes back unchanged, even with no card given.
  EXPECT_EQ(SubstitutePlaceholders(text, nullptr, 0, s), text);
  s.UseTemplate = true;
  s.DateFormat = 1;
  s.FreqFormat = 2;
  // Template mode fills fixed sample values except the call and operator, which come from the
  // settings. The date and frequency still follow their formats (1 and 2 here).
  EXPECT_EQ(SubstitutePlaceholders(text, nullptr, 0, s),
            QStringLiteral("R1ZZZ 09-11-2011 10:15 20M 14 CW 599 Ivan TNX Via: Home call"));
  // Card placeholders have no template value.
  EXPECT_EQ(SubstitutePlaceholders(QStringLiteral("[NAME]"), nullptr, 0, s), QStringLiteral("[NAME]"));
}

TEST(Placeholders, PageNumbersOnlyWhileThePreviewIsOpen) {
  TSubstSettings s;
  s.PageNum = 2;
  s.Pages = 5;
  const TQSORect card = SampleCard();
  // Page placeholders stay as written until PreviewVisible is set, even though the numbers are
  // already in the settings.
  EXPECT_EQ(SubstitutePlaceholders(QStringLiteral("[PAGENUM]/[PAGES]"), &card, 0, s), QStringLiteral("[PAGENUM]/[PAGES]"));
  s.PreviewVisible = true;
  EXPECT_EQ(SubstitutePlaceholders(QStringLiteral("[PAGENUM]/[PAGES]"), &card, 0, s), QStringLiteral("2/5"));
}

TEST(Placeholders, CallSignShapes) {
  const std::pair<const char*, bool> cases[] = {
      {"UA3ABC", true},   {"ua3abc", true},     {"K1AB", true},       {"9A1AA", true},    {"F/UA3ABC", true},
      {"UA3ABC/P", true}, {"DL/UA3ABC", true},  {"UA3ABC/MM", true},  {"UA3 ABC", false}, {"UA3ABCDEFGHI", false},
      {"UA3ABC/P/QRP", false}, {"AB", false}, {"BUREAU", false},  {"123456", false},  {"UA-3ABC", false},
  };
  // The table accepts calls with one slash-separated prefix or suffix and refuses blanks, hyphens,
  // two slashes, very short or very long text, and all-letter or all-digit text.
  for (const auto& [call, passes] : cases) EXPECT_EQ(IsCallSignShape(QString::fromLatin1(call)), passes) << call;
}

}  // namespace
