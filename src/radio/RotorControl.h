#pragma once
// What the QSO entry and contest windows use of the rotor: whether it is up (the heading
// panel is green then) and a turn to a heading. They call TurnRotor only while
// RotorConnected, and repaint the heading panel when the owner reports a change.
#include "settings/TvColor.h"

class TRotorControl {
 public:
  virtual ~TRotorControl() = default;
  virtual bool RotorConnected() const = 0;
  // Queues a turn to `degrees` (the correction is added when it is sent).
  virtual void TurnRotor(int degrees) = 0;

  // The heading panel's colour: green while the rotor is up, else the panel's default.
  TTvColor HeadingPanelColor() const { return RotorConnected() ? tvcolor::clGreen : tvcolor::clDefault; }
};
