/*
 * Builds a single-instance client for the current data folder, sends it the reload message and
 * returns whether delivery succeeded.
 */
#include "countrylist_editor/ReloadNotice.h"

#include "app/SingleInstance.h"
#include "common/DataFolder.h"

bool SendReloadNotice(int timeoutMs) {
  const QString folder = DataFolder();
  const TSingleInstance tovak(TSingleInstance::NameFor(folder), TSingleInstance::LockPathFor(folder));
  return tovak.SendToPrimary(QString::fromLatin1(kReloadCtyMessage), timeoutMs);
}
