#pragma once
// The project file of the designer (".tvx"): a 15-byte magic with the version digit, the
// page description and the figure list, little-endian, without padding. Version 5 stores
// the figures' text and font name with a 32-bit length; version 4 in fixed fields of 80
// and 100 characters. Both are read; version 5 is written.
#include <QByteArray>

#include <cstdint>

inline constexpr char kTvxMagicBase[] = "VELMORANDI    ";  // ten letters, four blanks
inline constexpr int kTvxMagicSize = 15;
inline constexpr int kTvxWriteVersion = 5;
inline constexpr int kTvxPaperNameField = 50;  // after one length byte
inline constexpr int kTvxV4TextField = 80;
inline constexpr int kTvxV4FontField = 100;

// Caps of the reader: a value past these is taken as a damaged file, whatever is left.
inline constexpr int64_t kTvxMaxFileBytes = 256LL * 1024 * 1024;
inline constexpr int64_t kTvxMaxPictureBytes = 64LL * 1024 * 1024;
inline constexpr int32_t kTvxMaxTextBytes = 1024 * 1024;
inline constexpr int32_t kTvxMaxFontNameBytes = 1024;
inline constexpr int32_t kTvxMaxFigures = 100000;
// The largest page side: 1189 mm, the long side of ISO A0, the largest sheet that printers'
// page setups offer (wider rolls are cut to such sheets). A larger page is taken as damage.
inline constexpr double kTvxMaxPageMm = 1189.0;

// The magic of `version`.
QByteArray TvxMagic(int version);

// Texts of the designer's messages (caption "Error!").
inline constexpr char kTvxUnknownFormat[] = "Unknown format!";
inline constexpr char kTvxLoadError[] = "Error load from file!";
