// The tests' file list in memory lives beside the model it serves.
#pragma once

#include "authoring/core/memory_file_list.h"
