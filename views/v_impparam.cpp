/*
 * Resets import conversion settings to the defaults declared in the struct.
 */
#include "v_impparam.h"

ImportAAMAFilesHook ImportAAMAFilesCall = nullptr;

void InitImpConvParam(impconvparam &conv)
{
    conv = impconvparam{};
}
