// make_flags PNGDIR OUT
// Builds the flag pictures file from a folder of small PNG flags named by country code:
// each flag is scaled to 18 x 12 pixels and mapped to the standard 16-colour palette by hue
// (greys by brightness). The pictures are stored last flag first, with a blank picture at the
// start of the file, which is what flag number 0 shows.
#include "AdifFlags.h"
#include "callsign/FlagPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QColor>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "make_flags: %s\n", qPrintable(text));
  return 1;
}

// Below this saturation a colour is read as grey, below this brightness as black; above
// this brightness a hue takes the light palette colour rather than the dark one. A grey is
// black, grey or silver below these levels (0 .. 1), white above.
constexpr double kMinSaturation = 0.18;
constexpr double kMinValue = 0.2;
constexpr double kLightValue = 0.6;
constexpr double kBlackBelow = 0.45, kGreyBelow = 0.65, kSilverBelow = 0.85;

using TPixels = TFlagPictures::TPixels;

// The flag as an 18 x 12 picture on white, or a null image when the file does not read.
QImage FlagImage(const QString& file) {
  QImage image(file);
  if (image.isNull()) return {};
  QImage canvas(image.size(), QImage::Format_RGB32);
  // Transparent corners of a picture show as white.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      const QRgb s = src.pixel(x, y);
      const int a = qAlpha(s);
      canvas.setPixel(x, y, qRgb((qRed(s) * a + 255 * (255 - a)) / 255, (qGreen(s) * a + 255 * (255 - a)) / 255,
                                 (qBlue(s) * a + 255 * (255 - a)) / 255));
    }
  // The pictures have a one-pixel shaded frame; the flag proper lies inside it.
  const QImage inner = canvas.width() > 4 && canvas.height() > 4
                           ? canvas.copy(1, 1, canvas.width() - 2, canvas.height() - 2)
                           : canvas;
  return inner.scaled(TFlagPictures::kWidth, TFlagPictures::kHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// The pictures carry a gloss that lightens one corner and darkens the other, the same on
// every flag. Its per-pixel average over all flags, less the overall average, is taken off
// each pixel before it is mapped to the 16 colours, so that a black stripe stays black.
struct TGloss {
  double offset[TFlagPictures::kHeight][TFlagPictures::kWidth][3] = {};
};

TGloss MeasureGloss(const std::vector<QImage>& images) {
  TGloss g;
  double total[3] = {};
  for (const QImage& im : images)
    for (int y = 0; y < TFlagPictures::kHeight; ++y)
      for (int x = 0; x < TFlagPictures::kWidth; ++x) {
        const QRgb c = im.pixel(x, y);
        const int v[3] = {qRed(c), qGreen(c), qBlue(c)};
        for (int k = 0; k < 3; ++k) {
          g.offset[y][x][k] += v[k];
          total[k] += v[k];
        }
      }
  const double n = double(images.size());
  const double cells = double(TFlagPictures::kWidth * TFlagPictures::kHeight);
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x)
      for (int k = 0; k < 3; ++k) g.offset[y][x][k] = g.offset[y][x][k] / n - total[k] / (n * cells);
  return g;
}

// The palette index of a colour by what the eye reads in it. The pictures' colours are soft
// and light (their blue is about 175, 190, 230), so a plain nearest-colour match turns blues
// grey or white: a colour with a clear hue takes the palette colour of its hue family (light
// or dark by its brightness). The hue is read from the picture as it is: the gloss estimate
// below holds the flags' common colours too (many have blue at the hoist) and would wash
// them out. A colourless pixel is black, grey, silver or white by its brightness with the
// gloss taken off (`level`, 0 .. 255).
quint8 FlagColourIndex(QRgb picture, double level) {
  const QColor c = QColor::fromRgb(picture);
  const double saturation = c.hsvSaturationF(), value = c.valueF();
  if (saturation < kMinSaturation || value < kMinValue) {
    const double l = level / 255;
    return l < kBlackBelow ? 0 : l < kGreyBelow ? 8 : l < kSilverBelow ? 7 : 15;
  }
  const double hue = c.hsvHueF() * 360;
  // Red, yellow, green, cyan, blue, magenta, by hue; flags' blues lie between 195 and 240.
  const int family = hue < 18 || hue >= 330 ? 0 : hue < 75 ? 1 : hue < 165 ? 2 : hue < 195 ? 3 : hue < 265 ? 4 : 5;
  static constexpr quint8 kLight[] = {9, 11, 10, 14, 12, 13};  // red, yellow, lime, aqua, blue, fuchsia
  static constexpr quint8 kDark[] = {1, 3, 2, 6, 4, 5};        // maroon, olive, green, teal, navy, purple
  return value > kLightValue ? kLight[family] : kDark[family];
}

TPixels FlagPixels(const QImage& image, const TGloss& gloss) {
  TPixels out{};
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x) {
      const QRgb c = image.pixel(x, y);
      const double level = (qRed(c) - gloss.offset[y][x][0] + qGreen(c) - gloss.offset[y][x][1] + qBlue(c) -
                            gloss.offset[y][x][2]) / 3;
      out[size_t(y)][size_t(x)] = FlagColourIndex(c, level);
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() != 2) return Fail(QStringLiteral("usage: make_flags PNGDIR OUT"));
  const QDir dir(args[0]);
  const QStringList codes = FlagCodes();

  std::vector<QImage> images;
  for (const QString& code : codes) {
    const QString png = dir.filePath(code + QStringLiteral(".png"));
    images.push_back(FlagImage(png));
    if (images.back().isNull()) return Fail(QStringLiteral("cannot read %1").arg(png));
  }
  const TGloss gloss = MeasureGloss(images);

  QByteArray file = TFlagPictures::EncodePicture(TFlagPictures::Filled(15));  // blank, white
  for (qsizetype n = codes.size(); n >= 1; --n) file += TFlagPictures::EncodePicture(FlagPixels(images[size_t(n - 1)], gloss));
  if (TFlagPictures(file).Count() != FlagPictureCount()) return Fail(QStringLiteral("picture count mismatch"));

  QSaveFile out(args[1]);
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
    return Fail(QStringLiteral("cannot write %1").arg(args[1]));
  std::printf("make_flags: %d pictures\n", FlagPictureCount());
  return 0;
}
