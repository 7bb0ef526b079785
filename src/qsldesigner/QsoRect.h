#pragma once
// One card's values for the placeholders: the contact count, up to ten contacts (date,
// time, band, frequency, mode, reports, QSL text, operator) and one value per card-level
// ADIF field. Filled by the printing from ADIF; no card is given in template mode.
#include <QString>
#include <QStringList>

#include <array>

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

struct TQSORect {
  std::array<QString, kQsoRectSlots> Values;

  int ContactCount() const;
  void SetContactCount(int n) { Values[qsContactCount] = QString::number(n); }
  // Per-contact value `base` (a TContactSlot) of contact j (from 0).
  const QString& Contact(int base, int j) const { return Values[base + 1 + j]; }
  void SetContact(int base, int j, const QString& v) { Values[base + 1 + j] = v; }
  QString Card(const QString& name) const;
  void SetCard(const QString& name, const QString& v);
};
