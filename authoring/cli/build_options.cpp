#include "authoring/cli/build_options.h"

#include <cstddef>

#include "common/fixed_text.h"

namespace {

// Folds only the letters of the text, so the ending must be given in lower case. For "KEY.PFX" and
// ".pfx" the comparison starts at index 7 - 4 = 3.
bool EndsWithNoCase(const std::string& text, const char* ending) {
  const std::string tail(ending);
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// Needs a letter, "=" and at least one byte of folder: "d=/mnt/d" gives 'D' and "/mnt/d", while
// "d=" is refused. The drive is written only on success.
bool ParseDrive(const std::string& value, DriveMapping& drive) {
  if (value.size() < 3 || value[1] != '=') return false;
  char letter = value[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  drive.letter = letter;
  drive.folder = value.substr(2);
  return true;
}

}  // namespace

bool ParseBuildOptions(const std::vector<std::string>& arguments, BuildOptions& options, std::string& error) {
  options = BuildOptions();
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The value of an option: the next argument, which must be there.
    const auto value = [&](std::string& into) {
      if (i + 1 >= arguments.size()) {
        error = argument + " の後に値がありません";
        return false;
      }
      into = arguments[++i];
      return true;
    };
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      return true;
    } else if (argument == "-o" || argument == "--output") {
      if (!value(options.output)) return false;
    } else if (argument == "--drive") {
      std::string text;
      if (!value(text)) return false;
      DriveMapping drive;
      if (!ParseDrive(text, drive)) {
        error = "--drive " + text + ": LETTER=DIR の形ではありません";
        return false;
      }
      for (const DriveMapping& earlier : options.drives)
        if (earlier.letter == drive.letter) {
          error = "--drive " + text + ": ドライブ " + std::string(1, drive.letter) + ": が二度あります";
          return false;
        }
      options.drives.push_back(drive);
    } else if (argument == "--applier") {
      if (!value(options.applier)) return false;
    } else if (argument == "--stub") {
      if (!value(options.stub)) return false;
    } else if (argument == "--temp-folder") {
      std::string text;
      if (!value(text)) return false;
      if (text.size() > Text256::kCapacity) {
        error = "--temp-folder: 255 バイトを超えています";
        return false;
      }
      options.temporaryFolder = text;
    } else if (argument == "--sign") {
      std::string first;
      if (!value(first)) return false;
      if (EndsWithNoCase(first, ".p12") || EndsWithNoCase(first, ".pfx")) {
        options.signPkcs12 = first;
      } else {
        options.signCertificate = first;
        if (i + 1 >= arguments.size() || arguments[i + 1].rfind("-", 0) == 0) {
          error = "--sign " + first + ": 鍵のファイルがありません (--sign CERT.pem KEY.pem か --sign FILE.p12)";
          return false;
        }
        options.signKey = arguments[++i];
      }
    } else if (argument == "--sign-password-file") {
      if (!value(options.signPasswordFile)) return false;
    } else if (argument == "--timestamp") {
      if (!value(options.timestampUrl)) return false;
    } else if (argument == "--timestamp-authority") {
      if (!value(options.timestampCertificate)) return false;
      if (i + 1 >= arguments.size() || arguments[i + 1].rfind("-", 0) == 0) {
        error = "--timestamp-authority " + options.timestampCertificate + ": 鍵のファイルがありません";
        return false;
      }
      options.timestampKey = arguments[++i];
    } else if (argument == "--old") {
      std::string folder;
      if (!value(folder)) return false;
      if (folder.empty()) {
        error = "--old: フォルダがありません";
        return false;
      }
      options.oldFolders.push_back(folder);
    } else if (argument == "--delta") {
      options.deltas = true;
    } else if (argument == "--allow-outside") {
      options.allowOutside = true;
    } else if (argument == "--yes") {
      options.yes = true;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      error = argument + ": 知らないオプションです";
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 1) {
    error = positional.empty() ? "プロジェクトファイルがありません" : "プロジェクトファイルは一つだけです: " + positional[1];
    return false;
  }
  options.project = positional[0];
  if (options.output.empty()) {
    error = "-o でパッケージの名前を指定してください";
    return false;
  }
  const bool signing = !options.signPkcs12.empty() || !options.signKey.empty();
  if (!options.signPasswordFile.empty() && !signing) {
    error = "--sign-password-file は --sign と共に指定してください";
    return false;
  }
  if ((!options.timestampUrl.empty() || !options.timestampCertificate.empty()) && !signing) {
    error = "--timestamp は --sign と共に指定してください";
    return false;
  }
  if (!options.timestampUrl.empty() && !options.timestampCertificate.empty()) {
    error = "--timestamp と --timestamp-authority はどちらか一つです";
    return false;
  }
  return true;
}

std::string UsageText() {
  return "使い方: tarvelmond-build PROJECT.ini -o NAME.exe [オプション]\n"
         "  プロジェクトファイルから ALL作成 と同じパッケージを作ります。\n"
         "  --drive LETTER=DIR    プロジェクトの LETTER: ドライブのパスを DIR に読み替える (何度でも)\n"
         "  --applier FILE        Tarvelmond.exe (既定: このプログラムと同じフォルダ)\n"
         "  --stub FILE           自己解凍のスタブ sfxstub.exe (既定: このプログラムと同じフォルダ)\n"
         "  --temp-folder DIR     \"$\" の $InstallDir= と $EInstallDir= (既定: 空、利用者の一時フォルダ)\n"
         "  --sign CERT.pem KEY.pem | --sign FILE.p12\n"
         "                        osslsigncode で Tarvelmond.exe とパッケージに署名する\n"
         "  --sign-password-file FILE  鍵のパスワードのファイル\n"
         "  --timestamp URL       二つの署名に RFC 3161 のタイムスタンプ (URL の時刻認証局)\n"
         "  --timestamp-authority CERT.pem KEY.pem\n"
         "                        タイムスタンプを osslsigncode 自身がこの証明書と鍵で付ける (ネットワークなし)\n"
         "  --old DIR             旧版のフォルダ (何度でも; プロジェクトの旧版フォルダに加える)\n"
         "  --delta               旧版のある交換は新しいファイルの代わりに旧版ごとの差分を入れる (差分だけを入れる)\n"
         "  --yes                 一覧にない新しいファイルの交換があっても作成を続ける\n"
         "  --allow-outside       --drive のフォルダの外 (.. やリンクの先) のファイルも入れる\n"
         "  -q, --quiet           エラーのほかは何も表示しない\n"
         "  SOURCE_DATE_EPOCH     Tarvelmond.txt と \"$\" の時刻 (既定: プロジェクトファイルの更新時刻)\n";
}
