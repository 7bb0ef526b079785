/*
 * Runs the CAT test bench's two radio engines. Each engine reads its settings from its own file in
 * the bench's folder, and Store saves changes there without touching the running engine. Start
 * re-applies the stored settings to radio 1 after stopping it. The "Set" operations and the VFO
 * and mode lists act on radio 1 only. Both engines report parameter changes through the handler
 * passed in, and the destructor stops both.
 */
#include "cat_bench/TamsikCat.h"

#include "common/DataFolder.h"

// Mode becomes its list name; the other values are copied as they are.
TTamsikReading TTamsikReading::From(const TRigValues& v) {
  TTamsikReading r;
  r.Freq = v.Freq;
  r.FreqA = v.FreqA;
  r.FreqB = v.FreqB;
  r.RitOffset = v.RitOffset;
  r.Pitch = v.Pitch;
  r.Mode = RigModeName(v.Mode());
  r.Vfo = v.Vfo();
  r.Rit0 = v.Rit0();
  r.Rit = v.Rit();
  r.Xit = v.Xit();
  r.Split = v.Split();
  r.Tx = v.Tx();
  return r;
}

QString TTamsikCat::Folder() { return DataPath(QStringLiteral("Tamsik/")); }

QString TTamsikCat::FileName(const QString& name) { return QStringLiteral("Tamsik/") + name; }

TTamsikCat::TTamsikCat(THandler onParamsChange, QObject* owner) : QObject(owner) {
  for (int i = 0; i < 2; ++i) {
    // Both engines get their settings file, their stored settings and the same change handler
    // before either is started.
    ini_[i] = std::make_unique<TTvIniFile>(DataPath(FileName(RigSettingsFileName(i + 1))));
    stored_[i] = TRigSettings::Load(*ini_[i]);
    // The engines keep no settings file of their own: the bench saves what the
    // dialog stored.
    rigs_[i] = std::make_unique<TRig>(i + 1, nullptr);
    rigs_[i]->ApplySettings(stored_[i]);
    rigs_[i]->OnParamsChange = onParamsChange;
  }
}

TTamsikCat::~TTamsikCat() {
  rigs_[0]->Stop();
  rigs_[1]->Stop();
}

void TTamsikCat::Store(int rig, const TRigSettings& settings) {
  // Any number other than 2 means radio 1, as it does in Rig and Settings.
  const size_t i = rig == 2 ? 1 : 0;
  stored_[i] = settings;
  // The folder is created first so that the save and flush can write the file; the engine itself
  // is left alone until Start.
  EnsureFolder(Folder());
  settings.Save(*ini_[i]);
  ini_[i]->Flush();
}

void TTamsikCat::SetDebug(int rig, bool on) {
  TRig& engine = Rig(rig);
  if (on) {
    EnsureFolder(Folder());
    // Rig 2 writes to "Tamsik/debug_rig2.txt", relative to the data folder.
    engine.StartDebug(FileName(QStringLiteral("debug_rig%1.txt").arg(rig)));
  } else {
    engine.StopDebug();
  }
}

bool TTamsikCat::Start() {
  TRig& rig = *rigs_[0];
  // Stopping first lets the engine start afresh with the settings applied below.
  rig.Stop();
  // The engine polls at the stored "Polling int., ms.", as Tovak's does.
  rig.ApplySettings(stored_[0]);
  return rig.Start();
}

void TTamsikCat::Stop() {
  TRig& rig = *rigs_[0];
  // Transmit is switched off only on an active engine, before it stops.
  if (rig.Active() && rig.Tx()) rig.SetTx(false);
  rig.Stop();
}

void TTamsikCat::SetModeName(const QString& name) {
  const uint32_t bit = RigModeFromName(name);
  // RigModeFromName gives 0 for an unknown name, in which case nothing is sent.
  if (bit != 0) rigs_[0]->SetMode(bit);
}

void TTamsikCat::SetVfoIndex(int index) {
  // Indexes run from 0 to VFONone - 1 and are cast straight to TRigVfo.
  if (index < 0 || index >= VFONone) return;
  rigs_[0]->SetVfo(static_cast<TRigVfo>(index));
}

void TTamsikCat::SetSwitches(const TTamsikSwitches& s) {
  TRig& rig = *rigs_[0];
  if (s.Rit0) rig.ClearRit();
  // RIT, XIT, split and transmit are sent every time, whether or not they changed.
  rig.SetRit(s.Rit);
  rig.SetXit(s.Xit);
  rig.SetSplit(s.Split);
  rig.SetTx(s.Tx);
}

QStringList TamsikVfoItems() {
  // SetVfoIndex casts a list index straight to TRigVfo, so this order must match that enumeration.
  return {QStringLiteral("VFOA "),  QStringLiteral("VFOB"),   QStringLiteral("VFOAA "), QStringLiteral("VFOBB "),
          QStringLiteral("VFOAB "), QStringLiteral("VFOBA "), QStringLiteral("VFONone")};
}

QStringList TamsikModeItems() {
  return {QStringLiteral("CW"),   QStringLiteral("CW R"),   QStringLiteral("USB"), QStringLiteral("LSB"),
          QStringLiteral("Digi"), QStringLiteral("Digi L"), QStringLiteral("FM"),  QStringLiteral("AM")};
}
