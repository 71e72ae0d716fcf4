#include "v_impparam.h"

ImportAAMAFilesHook ImportAAMAFilesCall = nullptr;
