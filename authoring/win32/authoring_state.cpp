/*
 * Gives both objects static storage, so they last until the process exits.
 */
#include "authoring/win32/authoring_state.h"

AuthoringModel g_model;
PairOwners g_pairOwners;
