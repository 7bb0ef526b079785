#pragma once
// Rotor controller protocols: one interface, one backend file each.
#include <QString>
#include <QStringList>

#include <memory>

class TRotorLink;

class TRotorProtocol {
 public:
  virtual ~TRotorProtocol() = default;
  // Sends one turn to `azimuth` (0..359, correction already applied). False with *error
  // when the link failed.
  virtual bool Turn(TRotorLink& link, int azimuth, QString* error) = 0;
  // True for controllers reached over the network (rotctld) instead of a serial port.
  virtual bool Networked() const { return false; }
};

// The type that disables the rotor, and the network type.
extern const QString kRotorNone;      // "None"
extern const QString kRotorRotctld;  // "hamlib rotctld"

// The types as the setup dialog lists them, "None" first.
QStringList RotorTypeNames();
// The protocol of a type; null for "None" and for a name that is no type.
std::unique_ptr<TRotorProtocol> MakeRotorProtocol(const QString& type);

// The heading sent for a requested one: requested + correction brought into 0..359.
int CorrectedHeading(int requested, int correction);
// Three digits with leading zeros ("010").
QByteArray ThreeDigits(int azimuth);
