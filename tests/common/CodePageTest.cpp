#include "common/CodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, LocaleChoosesCyrillicOrWestern) {
  EXPECT_EQ(DefaultCodePageName("ru_RU"), "CP1251");
  EXPECT_EQ(DefaultCodePageName("uk_UA"), "CP1251");
  EXPECT_EQ(DefaultCodePageName("sr_RS"), "CP1251");
  EXPECT_EQ(DefaultCodePageName("de_DE"), "CP1252");
  EXPECT_EQ(DefaultCodePageName("C"), "CP1252");
}

TEST(CodePage, EveryByteRoundTrips) {
  for (const char* name : {"CP1251", "CP1252"}) {
    const auto cp = TCodePage::Create(QString::fromLatin1(name));
    ASSERT_TRUE(cp) << name;
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    bool lost = true;
    EXPECT_EQ(cp->FromUnicode(cp->ToUnicode(all), &lost), all) << name;
    EXPECT_FALSE(lost) << name;
  }
}

TEST(CodePage, KnownCharacters) {
  const auto w = TCodePage::Create("CP1252");
  const auto c = TCodePage::Create("CP1251");
  EXPECT_EQ(w->ToUnicode(QByteArray("\x80")), QString(QChar(0x20AC)));  // euro sign
  EXPECT_EQ(w->FromUnicode(u"Gr\u00fc\u00df"), QByteArray("Gr\xfc\xdf"));
  EXPECT_EQ(c->FromUnicode(u"\u041f\u0440\u0438\u0432\u0435\u0442"), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2"));
}

TEST(CodePage, MissingCharactersBecomeQuestionMarksAndAreReportedOnce) {
  ASSERT_TRUE(SetCurrentCodePage("CP1252"));
  int told = 0;
  SetLostCharacterNotifier([&](const QString& name) {
    ++told;
    EXPECT_EQ(name, "CP1252");
  });
  EXPECT_EQ(EncodeLegacy(u"\u041f1"), QByteArray("?1"));
  EXPECT_EQ(EncodeLegacy(u"\u0416"), QByteArray("?"));
  EXPECT_EQ(EncodeLegacy(u"plain"), QByteArray("plain"));
  EXPECT_EQ(told, 1);
  SetLostCharacterNotifier(nullptr);
}

TEST(CodePage, UnknownNameKeepsTheCurrentOne) {
  ASSERT_TRUE(SetCurrentCodePage("CP1251"));
  EXPECT_FALSE(SetCurrentCodePage("NO-SUCH-PAGE"));
  EXPECT_EQ(CurrentCodePage()->Name(), "CP1251");
  ASSERT_TRUE(SetCurrentCodePage("CP1252"));
}

}  // namespace
