// Builds the smallest package there is, through UNLHA32.DLL as the authoring
// tool's build commands call it: one item with one pair whose new file holds
// one byte, then Tarvelmond.exe, Tarvelmond.txt and "$", converted with
// "s -gw4". Prints its size and its parts.
//
//   package_bench.exe BIN_FOLDER   (the folder of UNLHA32.DLL and Tarvelmond.exe)
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "authoring/core/description_file.h"

namespace {

using UnlhaCall = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);

// Succeeds only when the whole string reached the file and the handle closed without error.
// CREATE_ALWAYS empties a file of the same name first, so a rerun never leaves old bytes behind a
// shorter text.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD wrote = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) && wrote == bytes.size();
  // CloseHandle stands first in the condition so that the handle is released even after a failed
  // write.
  return CloseHandle(file) && ok;
}

// Gives -1 when the attributes can't be read, so a missing file can't pass for an empty one. The
// shift binds before the OR: a high half of 1 and a low half of 5 give 4294967301.
long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The nine lines of the self-extraction options file.
std::string ExtractOptions() {
  char temp[256] = {};
  // The path comes back with its trailing backslash, and both folder lines of the options keep it.
  GetTempPathA(sizeof temp, temp);
  const std::string folder = temp;
  return "$Command=Tarvelmond.exe\r\n$WindowTitle=Preparing...\r\n$InstallTitle=Extract Directory\r\n"
         "$InstallDir=" + folder + "\r\n$ECommand=Tarvelmond.exe\r\n$EWindowTitle=Preparing...\r\n"
         "$EInstallTitle=Extract Directory\r\n$EInstallDir=" + folder + "\r\n$Flag=31\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: package_bench BIN_FOLDER\n");
    return 2;
  }
  const std::string bin = argv[1];
  HMODULE library = LoadLibraryA((bin + "\\UNLHA32.DLL").c_str());
  // A library that did not load and an export that is not there both end as a null pointer, so one
  // check covers the two.
  const auto unlha = library ? reinterpret_cast<UnlhaCall>(reinterpret_cast<void*>(GetProcAddress(library, "Unlha"))) : nullptr;
  if (!unlha) {
    std::printf("smallest_package_bytes=n/a (no UNLHA32.DLL in %s)\n", bin.c_str());
    return 1;
  }

  // The process id keeps two benches running at once out of each other's folder.
  const std::string work = "c:\\tvm_package_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(work.c_str(), nullptr);
  auto model = std::make_unique<AuthoringModel>();
  model->titleBlock.title.Store("T");
  model->exchangeTable.items[0].name.Store("A");
  model->exchangeTable.items[0].oldNames[0].Store("a.dat");
  model->exchangeTable.items[0].newNames[0].Store("a.dat");
  const std::string description = FormatDescriptionFile(model->titleBlock, model->exchangeTable);
  const std::string options = ExtractOptions();
  // The tests stop at the first failure, so nothing is archived unless all four inputs are in
  // place.
  if (!WriteBytes(work + "\\a.dat", "x") || !WriteBytes(work + "\\Tarvelmond.txt", description) ||
      !WriteBytes(work + "\\$", options) ||
      !CopyFileA((bin + "\\Tarvelmond.exe").c_str(), (work + "\\Tarvelmond.exe").c_str(), FALSE)) {
    std::printf("smallest_package_bytes=n/a (cannot write the files in %s)\n", work.c_str());
    return 1;
  }

  // The order of the build: the listed file, the applier and its description, "$".
  const std::string stem = work + "\\package";
  static char output[16384];
  // Each pass names the same stem, so the four files gather in one archive, which is read
  // afterwards as package.lzh.
  for (const char* name : {"a.dat", "Tarvelmond.exe", "Tarvelmond.txt", "$"}) {
    const std::string line = "a \"" + stem + "\" \"" + work + "\\" + name + "\"";
    // Zero is success; any other code ends the run and is printed with the text left in output.
    if (const int code = unlha(nullptr, line.c_str(), output, sizeof output)) {
      std::printf("smallest_package_bytes=n/a (adding %s gave %d: %s)\n", name, code, output);
      return 1;
    }
  }
  const long long archive = FileSize(stem + ".lzh");
  const std::string convert = "s -gw4 \"" + stem + "\"";
  if (const int code = unlha(nullptr, convert.c_str(), output, sizeof output)) {
    std::printf("smallest_package_bytes=n/a (converting gave %d: %s)\n", code, output);
    return 1;
  }
  // Conversion writes package.exe beside the archive, so subtracting the two sizes leaves what the
  // self-extracting form adds.
  const long long package = FileSize(stem + ".exe");
  std::printf("smallest_package_bytes=%lld (%.1f KiB; goal <= 65536): archive %lld bytes (Tarvelmond.exe of %lld, "
              "description of %zu, \"$\" of %zu, a 1-byte file), stub and the rest %lld\n",
              package, package / 1024.0, archive, FileSize(work + "\\Tarvelmond.exe"), description.size(),
              options.size(), package - archive);
  for (const char* name : {"a.dat", "Tarvelmond.exe", "Tarvelmond.txt", "$", "package.lzh", "package.exe"})
    DeleteFileA((work + "\\" + name).c_str());
  // RemoveDirectoryA takes only an empty folder, hence the deletions before it.
  RemoveDirectoryA(work.c_str());
  // A size of -1, from a package that could not be found, becomes exit code 1.
  return package > 0 ? 0 : 1;
}
