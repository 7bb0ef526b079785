#pragma once
// The flag pictures file ("flags.dll", a plain data file): a row of 108-byte pictures of
// 18 x 12 pixels at 4 bits per pixel (left pixel in the high half-byte, indexes into
// kFlagPalette), 12 rows of 9 bytes with the bottom row first. Flag n (1 .. count) starts
// at byte (count - n) * 108, so flag 1 is the last picture; flag 0 shows the picture at
// byte 0, the same one as flag `count`.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

// The standard 16-colour palette, as 0xRRGGBB.
extern const std::array<quint32, 16> kFlagPalette;

class TFlagPictures {
 public:
  static constexpr int kWidth = 18;
  static constexpr int kHeight = 12;
  static constexpr int kRowBytes = 9;
  static constexpr int kPictureBytes = 108;
  // Flag numbers are 16-bit, so no file needs more pictures than this.
  static constexpr int kMaxPictures = 65536;

  TFlagPictures() = default;
  // Keeps the whole pictures of `bytes` (a trailing partial picture is ignored).
  explicit TFlagPictures(const QByteArray& bytes);

  int Count() const { return int(data_.size() / kPictureBytes); }
  // The 108 bytes of flag `flag`; empty when the number lies outside 0 .. Count().
  QByteArrayView Picture(int flag) const;
  // Palette index of pixel (x, y), y = 0 being the top row; -1 outside the picture or
  // for a flag number that has none.
  int PixelIndex(int flag, int x, int y) const;

  // 18 x 12 palette indexes, top row first.
  using TPixels = std::array<std::array<quint8, kWidth>, kHeight>;
  // Every pixel of one palette index.
  static TPixels Filled(quint8 index);
  // Builds one picture from its pixels.
  static QByteArray EncodePicture(const TPixels& pixels);

 private:
  QByteArray data_;
};

// Reads the flag pictures file whole into *out. Reports a failure through ShowMessage with
// the program's texts ("Error open flags.dll", "Can't read flag file!", "Can't allocate
// memory for flags file!") and keeps the pictures read so far; false on any failure.
bool LoadFlagPictures(const QString& path, TFlagPictures* out);

// The program's flag pictures: the program folder's "flags.dll", read whole once at
// start-up (LoadProgramFlagPictures) and used by the windows from then on. Empty before
// that, or when the file could not be read (the reason was shown, the program goes on
// without flags). For the user-interface thread.
const TFlagPictures& ProgramFlagPictures();
bool LoadProgramFlagPictures();
