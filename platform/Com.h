#pragma once
// Start-up and shut-down of the component runtime the program brackets its run
// with. Nothing here needs one, so both calls only answer success.
using HRESULT = long;
constexpr HRESULT S_OK = 0;

HRESULT CoInitializeEx(void* reserved, unsigned long coInit);
void CoUninitialize();
