// Resource identifiers of UNLHA32.DLL.
#pragma once

#define IDR_SFX_STUB 101  // RCDATA: the self-extracting stub, sfxstub.exe
