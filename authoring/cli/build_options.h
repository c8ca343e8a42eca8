// The command line of tarvelmond-build:
//   tarvelmond-build PROJECT.ini -o NAME.exe [--drive LETTER=DIR]...
//     [--applier FILE] [--stub FILE] [--temp-folder TEXT]
//     [--sign CERT.pem KEY.pem | --sign FILE.p12] [--sign-password-file FILE]
//     [--timestamp URL | --timestamp-authority CERT.pem KEY.pem]
//     [--old DIR]... [--delta] [--yes] [--allow-outside] [--quiet]
// Paths are the host's own (UTF-8 on Linux, code page 932 on Windows); the
// temporary folder is a Windows folder, code page 932 like the "$" file.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Drive LETTER: of the project's Windows paths lies in DIR on this machine.
struct DriveMapping {
  char letter = 0;  // upper case
  std::string folder;
};

struct BuildOptions {
  std::string project;
  std::string output;
  std::vector<DriveMapping> drives;
  std::string applier;  // empty: Tarvelmond.exe beside the program
  std::string stub;     // empty: sfxstub.exe beside the program
  std::optional<std::string> temporaryFolder;  // "$InstallDir=" and "$EInstallDir="
  std::string signCertificate, signKey;  // PEM certificate and key
  std::string signPkcs12;                // or one PKCS#12 file
  std::string signPasswordFile;
  std::string timestampUrl;                        // an RFC 3161 authority for both signatures
  std::string timestampCertificate, timestampKey;  // or osslsigncode's own, with this certificate
  std::vector<std::string> oldFolders;  // --old: old-version folders beside the project's own (host paths)
  bool deltas = false;                  // --delta: as the project's 差分だけを入れる
  bool yes = false;    // go on when a pair's new file is not listed
  bool allowOutside = false;  // pack listed files that resolve outside their drive's folder
  bool quiet = false;  // nothing but errors
  bool help = false;
};

// False with `error` (one line) when the arguments make no build.
bool ParseBuildOptions(const std::vector<std::string>& arguments, BuildOptions& options, std::string& error);

// The usage text, code page 932, lines ending in "\n".
std::string UsageText();
