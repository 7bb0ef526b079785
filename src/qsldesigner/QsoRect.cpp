#include "qsldesigner/QsoRect.h"

#include <algorithm>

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
  const qsizetype i = CardFieldNames().indexOf(name);
  return i < 0 ? -1 : kFirstCardSlot + static_cast<int>(i);
}

int TQSORect::ContactCount() const {
  bool ok = false;
  const int n = Values[qsContactCount].toInt(&ok);
  return ok ? std::clamp(n, 0, kMaxContactsPerCard) : 0;
}

QString TQSORect::Card(const QString& name) const {
  const int slot = CardFieldSlot(name);
  return slot < 0 ? QString() : Values[slot];
}

void TQSORect::SetCard(const QString& name, const QString& v) {
  const int slot = CardFieldSlot(name);
  if (slot >= 0) Values[slot] = v;
}
