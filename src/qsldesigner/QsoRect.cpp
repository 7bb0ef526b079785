/*
 * Keeps a card's slot values packed in one QString. Each slot that has ever had a value owns one
 * span (offset and length) in text_, found through at_. Setting a value zeroes the old span's
 * length and appends the new characters at used_, so text order follows write order. Compact
 * rewrites the text once dead characters outweigh live ones. Reserve and AppendSlot let a reader
 * write values in place without temporary strings.
 */
#include "qsldesigner/QsoRect.h"

#include <algorithm>
#include <functional>

// A name's index plus kFirstCardSlot is its slot, so inserting a name moves every later slot.
const QStringList& CardFieldNames() {
  static const QStringList names = {
      "ADDRESS", "ADIF_VER", "AGE", "A_INDEX", "ANT_AZ", "ANT_EL", "ANT_PATH", "ARRL_SECT", "BAND_RX", "CALL",
      "CHECK", "CLASS", "CNTY", "COMMENT", "CONT", "CONTACTED_OP", "CONTEST_ID", "COUNTRY", "PREFIX", "CQZ",
      "CREDIT_SUBMITTED", "CREDIT_GRANTED", "DISTANCE", "DXCC", "EMAIL", "EQ_CALL", "EQSL_QSLRDATE",
      "EQSL_QSLSDATE", "EQSL_QSL_RCVD", "EQSL_QSL_SENT", "FORCE_INIT", "FREQ_RX", "GRIDSQUARE", "GUEST_OP",
      "IOTA", "IOTA_ISLAND_ID", "ITUZ", "K_INDEX", "LAT", "LON", "LOTW_QSLRDATE", "LOTW_QSLSDATE",
      "LOTW_QSL_RCVD", "LOTW_QSL_SENT", "MAX_BURSTS", "MS_SHOWER", "MY_CITY", "MY_CNTY", "MY_COUNTRY",
      "MY_CQ_ZONE", "MY_GRIDSQUARE", "MY_IOTA", "MY_IOTA_ISLAND_ID", "MY_ITU_ZONE", "MY_LAT", "MY_LON",
      "MY_NAME", "MY_POSTAL_CODE", "MY_RIG", "MY_SIG", "MY_SIG_INFO", "MY_STATE", "MY_STREET", "MY_WFF", "NAME",
      "NOTES", "NR_BURSTS", "NR_PINGS", "OWNER_CALLSIGN", "PFX", "PRECEDENCE", "PROGRAMID", "PROGRAMVERSION",
      "PROP_MODE", "PUBLIC_KEY", "QSLMSG", "QSLRDATE", "QSLSDATE", "QSL_RCVD", "QSL_RCVD_VIA", "QSL_SENT",
      "QSL_SENT_VIA", "QSL_VIA", "QSO_COMPLETE", "QSO_DATE_OFF", "QSO_RANDOM", "QTH", "RIG", "RX_PWR",
      "SAT_MODE", "SAT_NAME", "SFI", "SIG", "SIG_INFO", "SRX", "SRX_STRING", "STATE", "STATION_CALLSIGN", "STX",
      "STX_STRING", "SWL", "TEN_TEN", "TIME_OFF", "TX_PWR", "VE_PROV", "WEB", "WFF"};
  return names;
}

int CardFieldSlot(const QString& name) {
  // An unknown name gives -1, which Slot reads as empty and SetCard ignores.
  const qsizetype i = CardFieldNames().indexOf(name);
  return i < 0 ? -1 : kFirstCardSlot + static_cast<int>(i);
}

// The stored count is whatever SetContactCount received; readers see it clamped to 0-10.
int TQSORect::ContactCount() const { return std::clamp(count_, 0, kMaxContactsPerCard); }

QStringView TQSORect::Slot(int slot) const {
  // Out-of-range slots and slots that never had a value read as empty, and so does a cleared one.
  if (slot < 0 || slot >= kQsoRectSlots || at_[static_cast<size_t>(slot)] == 0) return {};
  const TSpan& s = spans_[at_[static_cast<size_t>(slot)] - 1u];
  return QStringView(text_).sliced(s.offset, s.length);
}

void TQSORect::SetSlot(int slot, QStringView v) {
  if (slot < 0 || slot >= kQsoRectSlots) return;
  // `v` may lie in this card's own text, which compacting or appending can move.
  const bool own = !v.isEmpty() && std::less_equal<>()(text_.constData(), v.data()) &&
                   std::less<>()(v.data(), text_.constData() + used_);
  const QString copy = own ? v.toString() : QString();
  if (own) v = copy;
  // With used_ 100 and 40 live characters, clearing compacts, since 100 > 64 and 100 > 80; this
  // happens before the new value is appended.
  if (const std::uint8_t at = at_[static_cast<size_t>(slot)]; at != 0 && spans_[at - 1u].length != 0) {
    spans_[at - 1u].length = 0;
    // The old characters stay until there are more of them than of live ones.
    if (used_ > 64 && used_ > 2 * LiveChars()) Compact();
  }
  if (v.isEmpty()) return;
  char16_t* out = AppendSlot(slot, v.size());
  std::copy(v.utf16(), v.utf16() + v.size(), out);
}

QString TQSORect::Card(const QString& name) const { return Slot(CardFieldSlot(name)).toString(); }

void TQSORect::SetCard(const QString& name, QStringView v) {
  const int slot = CardFieldSlot(name);
  if (slot >= 0) SetSlot(slot, v);
}

void TQSORect::Reserve(qsizetype chars, int values) {
  // The text only grows, and span room is counted from the current span count.
  if (text_.size() < used_ + chars) text_.resize(used_ + chars);
  spans_.reserve(spans_.size() + static_cast<size_t>(std::max(values, 0)));
}

char16_t* TQSORect::AppendSlot(int slot, qsizetype n) {
  std::uint8_t& at = at_[static_cast<size_t>(slot)];
  // A slot gets its span on its first value; later values reuse that span and point it at the new
  // tail.
  if (at == 0) {
    spans_.emplace_back();
    at = static_cast<std::uint8_t>(spans_.size());
  }
  const quint32 offset = used_;
  spans_[at - 1u] = {offset, static_cast<quint32>(n)};
  used_ += static_cast<quint32>(n);
  // Growth at least doubles, so a run of appends costs linear time overall; size 100 with used_ at
  // 120 resizes to 200.
  if (text_.size() < used_) text_.resize(std::max<qsizetype>(used_, 2 * text_.size()));
  return reinterpret_cast<char16_t*>(text_.data()) + offset;
}

size_t TQSORect::LiveChars() const {
  size_t n = 0;
  for (const TSpan& s : spans_) n += s.length;
  return n;
}

void TQSORect::Compact() {
  // Spans are copied in span order, so every span keeps its index and at_ stays valid; cleared
  // spans end up at the offset reached.
  QString text(static_cast<qsizetype>(LiveChars()), Qt::Uninitialized);
  quint32 offset = 0;
  for (TSpan& s : spans_) {
    std::copy_n(text_.constData() + s.offset, s.length, text.data() + offset);
    s.offset = offset;
    offset += s.length;
  }
  text_ = std::move(text);
  used_ = offset;
}
