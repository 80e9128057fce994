// The application variables shared by the entry, the frame window and the play screen.
#include "app/app.h"
#include "settings/settings.h"

win::HINSTANCE app_instance = nullptr;
int app_active = 0;
win::HWND screen_window = nullptr;
const char* app_settings_path = SETTINGS_FILE;
