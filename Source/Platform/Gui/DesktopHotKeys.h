#pragma once

// Makes the desktop's service for system-wide hot keys the backend of every hot key component
// created from now on, chosen by the platform the program runs on: a key grab on an X server,
// the portal's global shortcuts on Wayland. Call once the application object exists; false
// (nothing installed, hot keys stay unregistered) on any other platform.
bool InstallDefaultHotKeyBackend();
