#pragma once
// One step of the character feed: what the CW window's text box gives the keyer next.
//
// The box is consumed from the front. "[RX]" at the front waits until the keyer has sent
// everything, then is removed and ends the transmission. "<" and ">" are speed changes of
// 20 characters per minute and are not sent. Any other character is handed to the keyer.
// The caret moves back by what was removed before it.
#include <QChar>
#include <QString>

enum class TFeedAction { None, WaitRx, EndTransmission, SpeedUp, SpeedDown, Send };

struct TFeedStep {
  TFeedAction action = TFeedAction::None;
  QChar c;  // the character to send (Send only)
};

inline constexpr int kFeedSpeedStep = 20;

// Runs one step on the box text and caret position; `allSent` is what the keyer reports.
TFeedStep FeedStep(QString& box, int& caret, bool allSent);
