#pragma once
// Connects the station-profile code to the locator conversions of the call-sign library, so
// the home position of a profile is the centre of its locator. Call once at start-up.
void InstallLocatorConverters();
