#pragma once

// The window classes have one header for both builds.
#include "platform/mfc/Wnd.h"
