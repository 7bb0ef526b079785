// A card's values kept in one text: overwriting, clearing and copying between slots of the
// same card, and moving cards about, leave every value as it was set.
#include "qsldesigner/QsoRect.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(QsoRect, ValuesStayAsSetThroughOverwritesAndCopies) {
  TQSORect c;
  EXPECT_EQ(c.ContactCount(), 0);
  EXPECT_TRUE(c.Slot(kFirstCardSlot).isEmpty());
  EXPECT_TRUE(c.Slot(-1).isEmpty());
  EXPECT_TRUE(c.Slot(kQsoRectSlots).isEmpty());
  c.SetSlot(kQsoRectSlots, u"ignored");  // out of range: no effect
  c.SetContactCount(12);
  EXPECT_EQ(c.ContactCount(), kMaxContactsPerCard);
  c.SetContactCount(-2);
  EXPECT_EQ(c.ContactCount(), 0);

  c.SetCard(QStringLiteral("CALL"), u"DL1ABC");
  c.SetCard(QStringLiteral("QTH"), u"Bonn");
  c.SetContact(qsBand, 9, u"20M");
  c.SetCard(QStringLiteral("NO_SUCH_FIELD"), u"x");
  // A copy from a slot of the same card, longer and shorter overwrites, and a clear.
  c.SetCard(QStringLiteral("NAME"), c.Slot(CardFieldSlot(QStringLiteral("CALL"))));
  c.SetCard(QStringLiteral("CALL"), c.Slot(CardFieldSlot(QStringLiteral("CALL"))).mid(2));
  c.SetCard(QStringLiteral("QTH"), u"Bad Godesberg");
  c.SetCard(QStringLiteral("QTH"), u"Ulm");
  c.SetContact(qsBand, 9, u"");
  EXPECT_EQ(c.Card(QStringLiteral("CALL")), "1ABC");
  EXPECT_EQ(c.Card(QStringLiteral("NAME")), "DL1ABC");
  EXPECT_EQ(c.Card(QStringLiteral("QTH")), "Ulm");
  EXPECT_EQ(c.Contact(qsBand, 9), "");
  EXPECT_EQ(c.Card(QStringLiteral("NO_SUCH_FIELD")), "");

  // Many overwrites of one value (the text is compacted on the way) keep the others.
  for (int i = 0; i < 500; ++i) c.SetCard(QStringLiteral("COMMENT"), QString(i % 37 + 1, QChar(u'a' + i % 26)));
  EXPECT_EQ(c.Card(QStringLiteral("COMMENT")), QString(499 % 37 + 1, QChar(u'a' + 499 % 26)));
  EXPECT_EQ(c.Card(QStringLiteral("NAME")), "DL1ABC");
  EXPECT_EQ(c.Card(QStringLiteral("QTH")), "Ulm");

  // Copies and moves carry the values along.
  TQSORect copy = c;
  copy.SetCard(QStringLiteral("QTH"), u"Kiel");
  TQSORect moved = std::move(c);
  EXPECT_EQ(moved.Card(QStringLiteral("QTH")), "Ulm");
  EXPECT_EQ(copy.Card(QStringLiteral("QTH")), "Kiel");
  EXPECT_EQ(copy.Card(QStringLiteral("NAME")), "DL1ABC");
}

}  // namespace
