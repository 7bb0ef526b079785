#pragma once
// Builders shared by the table image tests: expected images are put together byte by
// byte here, independently of the writer.
#include "table/TableImage.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

namespace imagetest {

inline QByteArray I16(std::int16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); }
inline QByteArray I32(std::int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }
inline QByteArray I64(std::int64_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); }
inline QByteArray F64(double v) { return QByteArray(reinterpret_cast<const char*>(&v), 8); }
inline QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int c : b) out += static_cast<char>(c);
  return out;
}

// Descriptors each followed by 0x12, then 0x14.
inline QByteArray Section(std::initializer_list<const char*> descriptors) {
  QByteArray s;
  for (const char* d : descriptors) s += QByteArray(d) + '\x12';
  return s + '\x14';
}

// A plain image: total length, "S", counts, section, then `tail` (comment and records).
inline QByteArray PlainImage(std::int32_t records, std::int32_t fields, const QByteArray& section,
                             const QByteArray& tail = {}) {
  QByteArray body = QByteArray("S") + I32(records) + I32(fields) + I32(static_cast<std::int32_t>(section.size())) +
                    section + tail;
  return I32(static_cast<std::int32_t>(body.size() + 4)) + body;
}

inline TTarnFieldList Fields(std::initializer_list<TTarnField> list) {
  TTarnFieldList fields;
  for (const TTarnField& f : list) fields.Add(f);
  return fields;
}

inline TTableReadResult Read(const QByteArray& image, const QString& password = {}) {
  TTableReadOptions o;
  o.password = password;
  return ReadTableImage(image, o);
}

}  // namespace imagetest
