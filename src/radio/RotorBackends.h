#pragma once
// The protocol backends, one file each; MakeRotorProtocol picks among them.
#include "radio/RotorProtocol.h"

std::unique_ptr<TRotorProtocol> MakeGs232Protocol();
std::unique_ptr<TRotorProtocol> MakeRc2800Protocol();
std::unique_ptr<TRotorProtocol> MakeDcu1Protocol();
std::unique_ptr<TRotorProtocol> MakeProSisTelCProtocol();
std::unique_ptr<TRotorProtocol> MakeProSisTelDProtocol();
std::unique_ptr<TRotorProtocol> MakeAlphaSpidProtocol();
std::unique_ptr<TRotorProtocol> MakeRotctldProtocol();

// Sends `bytes` through `link`, with the link's error in *error on failure.
bool SendTurnBytes(TRotorLink& link, const QByteArray& bytes, QString* error);
