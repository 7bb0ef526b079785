// The key check and the cipher of protected tables.
#include "table/Crc16.h"
#include "table/Sapphire.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

TEST(ImageCipher, Crc16ModbusCheckValues) {
  EXPECT_EQ(Crc16Modbus("123456789", 9), 0x4B37);
  EXPECT_EQ(Crc16Modbus("", 0), 0xFFFF);
  // Data followed by its CRC, low byte first, checks to 0: how a key block is verified.
  QByteArray key("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  const std::uint16_t crc = Crc16Modbus(key.constData(), 38);
  key += static_cast<char>(crc & 0xFF);
  key += static_cast<char>(crc >> 8);
  EXPECT_EQ(Crc16Modbus(key.constData(), 40), 0);
  key[7] = 'E';
  EXPECT_NE(Crc16Modbus(key.constData(), 40), 0);
}

TEST(ImageCipher, SapphireDecryptsWhatItEncrypts) {
  QByteArray plain;
  for (int i = 0; i < 3000; ++i) plain += static_cast<char>((i * 7) & 0xFF);
  for (const QByteArray& key : {QByteArray("a"), QByteArray("password"), QByteArray(255, 'k'),
                                QByteArray("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")}) {
    QByteArray data = plain;
    TSapphire(key.constData(), static_cast<size_t>(key.size())).Encrypt(data.data(), static_cast<size_t>(data.size()));
    EXPECT_NE(data, plain);
    TSapphire(key.constData(), static_cast<size_t>(key.size())).Decrypt(data.data(), static_cast<size_t>(data.size()));
    EXPECT_EQ(data, plain) << key.toStdString();
  }
}

TEST(ImageCipher, SapphireOutputDependsOnKeyAndOnEarlierBytes) {
  auto encrypt = [](const QByteArray& key, QByteArray data) {
    TSapphire(key.constData(), static_cast<size_t>(key.size())).Encrypt(data.data(), static_cast<size_t>(data.size()));
    return data;
  };
  const QByteArray text(64, 'x');
  EXPECT_NE(encrypt("key1", text), encrypt("key2", text));
  EXPECT_NE(encrypt("key", text), encrypt("kez", text));
  // Plain-text feedback: a change in byte 0 changes the rest of the stream, not just byte 0.
  QByteArray other = text;
  other[0] = 'y';
  const QByteArray a = encrypt("key", text);
  const QByteArray b = encrypt("key", other);
  int same = 0;
  for (int i = 1; i < 64; ++i) same += a[i] == b[i];
  EXPECT_LT(same, 8);
  // A constant plain text does not give a constant cipher text.
  EXPECT_GT(QByteArray(a).replace(a.left(1), "").size(), 32);
}

}  // namespace
