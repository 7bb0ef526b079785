/*
 * Writes a TTvFont as six comma-separated fields and reads such a string back field by field. The
 * fifth field goes through the colour conversions.
 */
#include "settings/TvFont.h"

#include <QList>

QString FontToString(const TTvFont& font) {
  QString style;
  if (font.bold) style += QLatin1Char('B');
  if (font.italic) style += QLatin1Char('I');
  if (font.underline) style += QLatin1Char('U');
  if (font.strikeOut) style += QLatin1Char('S');
  // An empty style gives two adjacent commas, as in "Arial,10,,0,clWindowText,1", so the reader
  // still finds each field at its position.
  return QStringLiteral("%1,%2,%3,%4,%5,%6")
      .arg(font.name)
      .arg(font.size)
      .arg(style)
      .arg(static_cast<int>(font.pitch))
      .arg(ColorToString(font.color))
      .arg(font.charset);
}

bool ApplyFontString(QStringView text, TTvFont* font) {
  QList<QStringView> fields;
  qsizetype start = 0;
  // i == size closes the last field. Empty text therefore yields one empty field, and a trailing
  // comma yields an empty last field.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == QLatin1Char(',') || text[i] == QLatin1Char(';')) {
      fields.append(text.mid(start, i - start).trimmed());
      start = i + 1;
    }
  }
  bool any = false;
  bool ok = false;
  if (fields.size() > 0 && !fields[0].isEmpty()) {
    font->name = fields[0].toString();
    any = true;
  }
  if (fields.size() > 1) {
    const int size = fields[1].toInt(&ok);
    if (ok) {
      font->size = size;
      any = true;
    }
  }
  // A third field that is present but empty clears all four styles and still counts as set.
  if (fields.size() > 2) {
    const QStringView s = fields[2];
    font->bold = s.contains(QLatin1Char('B'), Qt::CaseInsensitive);
    font->italic = s.contains(QLatin1Char('I'), Qt::CaseInsensitive);
    font->underline = s.contains(QLatin1Char('U'), Qt::CaseInsensitive);
    font->strikeOut = s.contains(QLatin1Char('S'), Qt::CaseInsensitive);
    any = true;
  }
  if (fields.size() > 3) {
    const int pitch = fields[3].toInt(&ok);
    // An out-of-range pitch or character set is ignored, not clamped.
    if (ok && pitch >= 0 && pitch <= 2) {
      font->pitch = static_cast<TTvFontPitch>(pitch);
      any = true;
    }
  }
  if (fields.size() > 4) {
    TTvColor c;
    if (StringToColor(fields[4], &c)) {
      font->color = c;
      any = true;
    }
  }
  if (fields.size() > 5) {
    const int charset = fields[5].toInt(&ok);
    if (ok && charset >= 0 && charset <= 255) {
      font->charset = charset;
      any = true;
    }
  }
  return any;
}
