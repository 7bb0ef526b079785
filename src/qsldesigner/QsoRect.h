#pragma once
// One card's values for the placeholders: the contact count, up to ten contacts (date,
// time, band, frequency, mode, reports, QSL text, operator) and one value per card-level
// ADIF field. Filled by the printing from ADIF; no card is given in template mode.
//
// A card holds only the values it has: their characters one after another in one text,
// and per slot where its value lies there. A print run of thousands of cards is read,
// sorted and moved about without a string per slot.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kMaxContactsPerCard = 10;
inline constexpr int kQsoRectSlots = 198;

// First slot of each per-contact value; contact j (from 0) is at base + 1 + j.
enum TContactSlot : int {
  qsContactCount = 0,
  qsDate = 0,
  qsTimeOn = 10,
  qsBand = 20,
  qsFreq = 30,
  qsMode = 40,
  qsRstSent = 50,
  qsRstRcvd = 60,
  qsQslText = 70,
  qsOperator = 80,
};
inline constexpr int kFirstCardSlot = 91;

// The card-level placeholder names in slot order (slots 91-197), QSL_VIA among them.
const QStringList& CardFieldNames();
// The slot of a card-level field, or -1.
int CardFieldSlot(const QString& name);

class TQSORect {
 public:
  int ContactCount() const;
  void SetContactCount(int n) { count_ = n; }

  // The value of slot `slot` (1-197; per-contact slots and card-level ones alike), empty
  // when it has none. The view lasts until the card is changed.
  QStringView Slot(int slot) const;
  // Gives slot `slot` the value `v` (empty clears it).
  void SetSlot(int slot, QStringView v);

  // Per-contact value `base` (a TContactSlot) of contact j (from 0).
  QStringView ContactView(int base, int j) const { return Slot(base + 1 + j); }
  QString Contact(int base, int j) const { return ContactView(base, j).toString(); }
  void SetContact(int base, int j, QStringView v) { SetSlot(base + 1 + j, v); }
  QString Card(const QString& name) const;
  void SetCard(const QString& name, QStringView v);

  // For a reader filling a card: room for `chars` more characters and `values` more
  // values, so the appends that follow do not move the text.
  void Reserve(qsizetype chars, int values);
  // Gives the empty slot `slot` a value of `n` characters (n > 0) and returns where they
  // go; the caller writes all of them before the card is used otherwise.
  char16_t* AppendSlot(int slot, qsizetype n);

 private:
  struct TSpan {
    quint32 offset = 0;
    quint32 length = 0;
  };
  size_t LiveChars() const;
  // Drops the characters no value uses any more.
  void Compact();

  // The characters of the values are text_'s first used_; the rest is room for more.
  QString text_;
  std::vector<TSpan> spans_;
  // Per slot: 1 + the index of its span, 0 when the slot never had a value. A slot keeps
  // its span once it has one (a cleared value is a span of length 0), so there are never
  // more spans than slots.
  std::array<std::uint8_t, kQsoRectSlots> at_{};
  int count_ = 0;
  quint32 used_ = 0;
};
static_assert(kQsoRectSlots < 256, "slot spans are counted in one byte");
