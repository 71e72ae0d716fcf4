#include "dt_windows.h"

TTechWindows TechWindows;
