#pragma once
// COM start-up of the original platform. Nothing here needs COM, so both calls
// only answer success.
using HRESULT = long;
constexpr HRESULT S_OK = 0;

HRESULT CoInitializeEx(void* reserved, unsigned long coInit);
void CoUninitialize();
