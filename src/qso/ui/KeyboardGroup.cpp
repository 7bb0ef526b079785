#include "qso/ui/KeyboardGroup.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

bool SwitchKeyboardGroup(const QString& name) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return false;
  XkbDescPtr desc = XkbAllocKeyboard();
  if (!desc) return false;
  bool done = false;
  if (XkbGetNames(display, XkbGroupNamesMask, desc) == Success && desc->names) {
    for (int group = 0; group < XkbNumKbdGroups && !done; ++group) {
      const Atom atom = desc->names->groups[group];
      if (atom == None) continue;
      char* text = XGetAtomName(display, atom);
      if (text && QString::fromUtf8(text).contains(name, Qt::CaseInsensitive)) {
        done = XkbLockGroup(display, XkbUseCoreKbd, unsigned(group)) != 0;
        XFlush(display);
      }
      if (text) XFree(text);
    }
  }
  XkbFreeKeyboard(desc, 0, True);
  return done;
}
