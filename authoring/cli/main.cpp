// tarvelmond-build: the package of a project without a window.
#include "authoring/cli/build_options.h"
#include "authoring/cli/host_files.h"
#include "authoring/cli/package_build.h"

int main(int argc, char** argv) {
  BuildOptions options;
  std::string error;
  if (!ParseBuildOptions(HostArguments(argc, argv), options, error)) {
    PrintErrorLine("tarvelmond-build: " + error + " (--help で使い方)");
    return kBuildUsage;
  }
  // Must come before the build, because a parse that ended at help may have no project or output.
  if (options.help) {
    std::string usage = UsageText();
    // PrintLine adds its own line end, so the text's last one is dropped.
    usage.pop_back();
    PrintLine(usage);
    return kBuildOk;
  }
  return BuildPackage(options);
}
