#pragma once

#include <QString>

// Makes the desktop's service for system-wide hot keys the backend of every hot key component
// created from now on, chosen by the platform the program runs on: a key grab on an X server,
// the portal's global shortcuts on Wayland. Call once the application object exists; false
// (nothing installed, hot keys stay unregistered) on any other platform. ProgramFolder names
// the program's keys to a desktop that files them by program: the same folder, the same name,
// so the keys a user chose there stay.
bool InstallDefaultHotKeyBackend(const QString& ProgramFolder);

// That name: letters, digits and "_", the same for the same folder.
QString PortalSessionToken(const QString& ProgramFolder);
