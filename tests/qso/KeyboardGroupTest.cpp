// The keyboard group switch of the name fields: nothing without an X display, and on an X
// server (Xvfb on a display of its own, local socket only) the group whose name matches.
#include "qso/ui/KeyboardGroup.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Last: the X headers define names (None, Bool, Status) the others use.
#include <X11/XKBlib.h>

namespace {

// An Xvfb on a display number it picks itself, listening on its local socket only.
class TXvfb {
 public:
  bool Start() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty()) return false;
    process_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
    if (!process_.waitForStarted(5000)) return false;
    while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(200);
    const QByteArray number = process_.readLine().trimmed();
    if (number.isEmpty()) return false;
    display_ = XOpenDisplay(":" + number);
    return display_ != nullptr;
  }
  ~TXvfb() {
    if (display_) XCloseDisplay(display_);
    process_.terminate();
    process_.waitForFinished(5000);
  }
  Display* display() const { return display_; }

 private:
  QProcess process_;
  Display* display_ = nullptr;
};

int LockedGroup(Display* d) {
  XkbStateRec state{};
  XkbGetState(d, XkbUseCoreKbd, &state);
  return state.locked_group;
}

TEST(KeyboardGroup, WithoutAnXDisplayNothingIsSwitched) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_FALSE(SwitchKeyboardGroup(KeyboardGroupName(true)));
  EXPECT_FALSE(SwitchKeyboardGroup(KeyboardGroupName(false)));
  EXPECT_FALSE(LockKeyboardGroup(nullptr, KeyboardGroupName(false)));
}

TEST(KeyboardGroup, OnAnXServerTheGroupWhoseNameMatchesIsLocked) {
  TXvfb x;
  if (!x.Start()) GTEST_SKIP() << "Xvfb not available (scripts/setup installs it)";
  // The server's keyboard has the one US English group.
  EXPECT_TRUE(LockKeyboardGroup(x.display(), KeyboardGroupName(false)));
  EXPECT_EQ(LockedGroup(x.display()), 0);
  EXPECT_TRUE(LockKeyboardGroup(x.display(), "english"));  // letter case does not matter
  // No Russian group set up: nothing is locked, the layout stays.
  EXPECT_FALSE(LockKeyboardGroup(x.display(), KeyboardGroupName(true)));
  EXPECT_FALSE(LockKeyboardGroup(x.display(), QString()));
  EXPECT_EQ(LockedGroup(x.display()), 0);
}

}  // namespace
