// Which log fields a QSO entry edit may be re-bound to, and which fields two visible edits
// share.
#include "qso/EntryFields.h"

#include <gtest/gtest.h>

namespace {

struct Edit {
  int tag;
  bool shown;
};

// Builds one TEntryField per edit, with components named Dop1Edit, Dop2Edit and so on in list
// order, and fills visible in step with it; visible is cleared first, so index i of both vectors
// always describes the same edit.
std::vector<TEntryField> Fields(std::initializer_list<Edit> edits, std::vector<bool>* visible) {
  std::vector<TEntryField> out;
  visible->clear();
  int n = 0;
  for (const Edit& e : edits) {
    TEntryField f;
    f.component = QStringLiteral("Dop%1Edit").arg(++n);
    f.tag = e.tag;
    out.push_back(f);
    visible->push_back(e.shown);
  }
  return out;
}

// From these cases, tag 101 is RSTS, 103 is Name, 104 is QTH, 105 is Info, 112 is IOTA and 135 is
// WFF.
TEST(EntryFields, FreeFieldsAreTheUnusedOnesAboveHundredAndTheEditsOwn) {
  const struct Case {
    const char* what;
    std::initializer_list<Edit> edits;
    // Position of the edit being re-bound in the edit list; -1 means an edit that is not in the
    // list.
    int index;
    QStringList offered, notOffered;
  } cases[] = {
      {"own field offered, another visible edit's field not, key columns never",
       {{1, true}, {0, true}, {103, true}, {104, true}},
       2,
       {"Name", "RSTS", "WFF"},
       {"QTH", "Call", "Freq", "Band"}},
      {"a hidden edit's field is free",
       {{103, true}, {105, false}, {112, false}},
       0,
       {"Name", "Info", "IOTA"},
       {}},
      {"the own field stays on offer when another visible edit shares it",
       {{104, true}, {104, true}},
       1,
       {"QTH"},
       {}},
      {"an edit that is not one of the list sees every used field as taken",
       {{103, true}, {104, true}},
       -1,
       {"RSTS"},
       {"Name", "QTH"}},
  };
  for (const Case& c : cases) {
    std::vector<bool> visible;
    const std::vector<TEntryField> fields = Fields(c.edits, &visible);
    // In the first case, edit 2 holds Name (103), so Name stays on offer although it is used,
    // while QTH (104) belongs to visible edit 3 and is withheld.
    const QStringList free = FreeLogFields(fields, visible, c.index);
    for (const QString& name : c.offered) EXPECT_TRUE(free.contains(name)) << c.what << ": " << name.toStdString();
    for (const QString& name : c.notOffered) EXPECT_FALSE(free.contains(name)) << c.what << ": " << name.toStdString();
  }
  // Every field from RSTS (101) to WFF (135) when no edit is visible, in number order.
  std::vector<bool> visible;
  // Both edits are hidden, so nothing is taken: 135 - 101 + 1 gives 35 names, and all[2] is Name
  // because 103 is the third number.
  const QStringList all = FreeLogFields(Fields({{103, false}, {104, false}}, &visible), visible, 0);
  ASSERT_EQ(all.size(), 35);
  EXPECT_EQ(all.first(), "RSTS");
  EXPECT_EQ(all[2], "Name");
  EXPECT_EQ(all.last(), "WFF");
}

TEST(EntryFields, DupesAreFieldsTwoVisibleEditsShare) {
  const struct Case {
    const char* what;
    std::initializer_list<Edit> edits;
    QStringList dupes;
  } cases[] = {
      {"all different", {{1, true}, {0, true}, {103, true}, {104, true}}, {}},
      {"two visible edits on QTH", {{103, true}, {104, true}, {104, true}}, {"QTH"}},
      {"a hidden edit does not count", {{105, true}, {105, false}}, {}},
      {"three on one field name it once, in edit order",
       {{112, true}, {103, true}, {103, true}, {112, true}, {103, true}},
       {"IOTA", "Name"}},
      {"two next-call fields (no log field) are no dupe", {{0, true}, {0, true}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<bool> visible;
    // A field is reported once, at its first edit, when two or more visible edits share it; tag 0
    // has no log field and so never counts.
    EXPECT_EQ(DupeLogFields(Fields(c.edits, &visible), visible), c.dupes) << c.what;
  }
  // The message puts the field name between a fixed first line and "is dupe!".
  EXPECT_EQ(DupeFieldMessage("QTH"), "QSO Entry:\nField QTH is dupe!");
}

}  // namespace
