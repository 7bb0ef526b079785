/*
 * Switches the X keyboard layout by locking the XKB group whose name contains a given text.
 * SwitchKeyboardGroup finds the X display of the running Qt application and hands it to
 * LockKeyboardGroup, which does the XKB work.
 */
#include "qso/ui/KeyboardGroup.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

QString KeyboardGroupName(bool russian) {
  return russian ? QStringLiteral("Russian") : QStringLiteral("English (US)");
}

bool SwitchKeyboardGroup(const QString& name) {
  // Only the xcb platform has an X display; under Wayland or elsewhere nothing changes and false
  // is returned.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return LockKeyboardGroup(x11 ? x11->display() : nullptr, name);
}

bool LockKeyboardGroup(Display* display, const QString& name) {
  if (!display || name.isEmpty()) return false;
  XkbDescPtr desc = XkbAllocKeyboard();
  if (!desc) return false;
  bool done = false;
  if (XkbGetNames(display, XkbGroupNamesMask, desc) == Success && desc->names) {
    // Stops after the first group that matches and locks. A match whose lock call fails lets the
    // search go on to later groups.
    for (int group = 0; group < XkbNumKbdGroups && !done; ++group) {
      const Atom atom = desc->names->groups[group];
      if (atom == None) continue;
      char* text = XGetAtomName(display, atom);
      if (text && QString::fromUtf8(text).contains(name, Qt::CaseInsensitive)) {
        done = XkbLockGroup(display, XkbUseCoreKbd, unsigned(group)) != 0;
        // XFlush sends the lock request to the server now rather than leaving it in Xlib's output
        // buffer.
        XFlush(display);
      }
      if (text) XFree(text);
    }
  }
  // Frees the description together with the names XkbGetNames filled in, on every path past the
  // allocation.
  XkbFreeKeyboard(desc, 0, True);
  return done;
}
