#pragma once
// What the "Setup Radio" dialog does on OK, without its widgets.
//
// The dialog edits the settings of both engines, one page each. It does not
// talk to the engines itself but to a TRadioSetupTarget, because the logger and
// the CAT test bench keep their engines differently: the logger applies the
// settings to running engines (stopping them around the change), the test bench
// keeps them until the operator starts radio 1.
#include "radio/RigSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class TTvCat;

// The owner of the two engines, as the dialog sees it. Rig numbers are 1 and 2.
class TRadioSetupTarget {
 public:
  virtual ~TRadioSetupTarget() = default;
  virtual TRigSettings Settings(int rig) const = 0;
  // Takes the settings of one page and saves them to that engine's settings
  // file.
  virtual void Store(int rig, const TRigSettings& settings) = 0;
  // Starts the engine's debug file, or stops it.
  virtual void SetDebug(int rig, bool on) = 0;
  // Called once before the first page is stored and once after the last, when
  // OK passed the checks.
  virtual void BeforeStore() {}
  virtual void AfterStore() {}
};

struct TSetupRadioOptions {
  // Page 1 is stored even with an empty port (the test bench); otherwise a page
  // with an empty port is left alone.
  bool alwaysStorePage1 = false;
  // The port list offers the system's serial ports; otherwise COM1 to COM30.
  bool systemPorts = true;
  // The upper limit of the polling spin box on page 2.
  int page2MaxPoll = 2000;
};

// One page as the operator left it. The rate is the text of the rate box, which
// can be typed in.
struct TSetupRadioPage {
  TRigSettings settings;
  QString baudText;
  bool debug = false;
};

// The rate text as an index into the baud table: a whole number from 110 to
// 256000, which picks the table rate it equals, else the highest table rate
// below it. Empty when the text is not such a number.
std::optional<uint8_t> BaudIndexFromText(const QString& text);

// The choices of the port box: the system's ports or COM1..COM30, plus
// `current` when it is not among them.
QStringList SetupPortChoices(const QString& current, bool systemPorts);

// OK: checks the rate of every page that will be stored ("Please, enter a valid
// baud rate for RIG 1." and so on, caption "Error", through ShowMessage) and
// stores nothing when one is wrong; otherwise stores each page that has a port
// (page 1 always with alwaysStorePage1), switches its debug file, and returns
// true.
bool ApplySetupRadio(TRadioSetupTarget& target, std::array<TSetupRadioPage, 2> pages,
                     const TSetupRadioOptions& options);

// The logger's target: the two engines of TTvCat. The engines are stopped
// before the settings change and both started again after; `before` and `after`
// run around that (the CW keying link is released and taken back there). Debug
// files are "debug_rig1.txt" and "debug_rig2.txt" in the data folder.
class TTvCatSetupTarget : public TRadioSetupTarget {
 public:
  explicit TTvCatSetupTarget(TTvCat& cat, std::function<void()> before = {}, std::function<void()> after = {});
  TRigSettings Settings(int rig) const override;
  void Store(int rig, const TRigSettings& settings) override;
  void SetDebug(int rig, bool on) override;
  void BeforeStore() override;
  void AfterStore() override;

 private:
  TTvCat& cat_;
  std::function<void()> before_;
  std::function<void()> after_;
};
