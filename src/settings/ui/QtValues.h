#pragma once
// Settings colours and fonts as Qt colours and fonts.
#include "settings/TvColor.h"
#include "settings/TvFont.h"

#include <QColor>
#include <QFont>
#include <QPalette>

// A theme colour takes its value from `palette` (the application palette when null);
// "no colour" and "default colour" give an invalid QColor.
QColor ToQColor(TTvColor color, const QPalette* palette = nullptr);
// An invalid colour gives "no colour".
TTvColor FromQColor(const QColor& color);

// Name, size, style and pitch; the colour and character set have no place in a QFont.
QFont ToQFont(const TTvFont& font);
TTvFont FromQFont(const QFont& font, TTvColor color = tvcolor::clWindowText);
