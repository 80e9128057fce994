// Our stand-in for the Windows services the program calls. Include this one header.
#pragma once

#include "platform/win/win_dialog.h"
#include "platform/win/win_file.h"
#include "platform/win/win_gdi.h"
#include "platform/win/win_mm.h"
#include "platform/win/win_resource.h"
#include "platform/win/win_shell.h"
#include "platform/win/win_types.h"
#include "platform/win/win_user.h"
