// Our stand-in for the Windows services the program calls. Include this one header.
#pragma once

#include "platform/win_dialog.h"
#include "platform/win_file.h"
#include "platform/win_gdi.h"
#include "platform/win_mm.h"
#include "platform/win_resource.h"
#include "platform/win_shell.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
