/*
 * Both calls ignore their arguments and do nothing; start-up always reports S_OK.
 */
#include "platform/Com.h"

HRESULT CoInitializeEx(void* /*reserved*/, unsigned long /*coInit*/) {
    return S_OK;
}

void CoUninitialize() {}
