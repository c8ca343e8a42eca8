// The running tool's state, owned here in the Win32 layer: the model
// (5 MB, never on a stack) and the pair owners of the open editors. The
// core's functions take them as parameters.
#pragma once

#include "authoring/core/exchange_model.h"
#include "authoring/core/item_store.h"

extern AuthoringModel g_model;
extern PairOwners g_pairOwners;
