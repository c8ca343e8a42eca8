// The project names the author's Windows folders ("w:\start\new"); on this
// machine each mapped drive letter lies in a folder of the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/cli/build_options.h"

// The host path of a Windows path of the project (code page 932): a path on
// a mapped drive becomes the drive's folder and the path's names (each
// converted to the host's form, "\" read by characters so that the trail
// byte of 表 or ソ stays in its name). Without a mapping for its drive a path
// is taken as it is on a Windows host and refused elsewhere (error says why).
bool HostPathOfProjectPath(std::string_view windowsPath, const std::vector<DriveMapping>& drives,
                           bool windowsHost, std::string& hostPath, std::string& error);
