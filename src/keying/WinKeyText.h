#pragma once
// The bytes the keyer chip gets for a text.
//
// The text goes in capitals. Without "+" or "-" it is one block as it stands; with either,
// it goes character by character: "+" and "-" change the working speed by 5 WPM through the
// buffered speed command (1C speed), punctuation the chip cannot key becomes a merged-letter
// prosign (1B and two letters), and a final 1F ends the buffered speed change. Bytes below
// 20 and above 7E are never passed on: they would be taken as commands (or are not Morse),
// so only the prosigns and speed changes here make command bytes. The working speed stays
// within the chip's 5..99 WPM.
#include <QByteArray>
#include <QString>

QByteArray WinKeyTextBytes(const QString& text, int speed);
