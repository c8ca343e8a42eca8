# Wine environment of one build tree; sourced by the other scripts.
#
#   source scripts/lib/wine-env.sh
#   wine_env_init BUILD_DIR      # names the folders below; no work yet
#   wine_env_prepare             # Japanese locale + template prefix, once per tree
#   prefix=$(wine_env_clone)     # cheap private copy of the template
#   wine_env_run "$prefix" EXE [args]   # the Windows exe, with its Linux path
#   wine_env_drop "$prefix"
#
# WINE_ENV_LANG (default ja_JP.UTF-8) is the locale the Windows programs
# run in, and with it the system's ANSI code page: ja_JP 932, en_US 1252,
# zh_CN 936, hi_IN 65001 (a locale without an ANSI code page of its own,
# for which Wine takes UTF-8, as Windows with "Beta: Use Unicode UTF-8" does).
#
# Layout under BUILD_DIR/wine: locale/ (those four locales), template/ (the prefix),
# runs/ (clones). Drives of every prefix:
#   c:  the prefix's own drive_c (fixed)
#   d:, e:  fixed, empty folders private to the clone
#   f:  removable, g:  CD-ROM, h:  network (empty, private to the clone)
#   s:  the source tree (network), w:  the build tree (network)
# so a search of the fixed drives never walks the source or build tree.
# There is no z: (it would map /) and no com ports.

WINE_ENV_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

wine_env_init() {
  mkdir -p "$1"
  WINE_ENV_BUILD=$(cd "$1" && pwd)
  WINE_ENV_DIR=$WINE_ENV_BUILD/wine
  WINE_ENV_LOCALE=$WINE_ENV_DIR/locale
  WINE_ENV_TEMPLATE=$WINE_ENV_DIR/template
  # Wine's own messages stay off unless the caller asks for some
  # (WINEDEBUG=+relay,... from outside).
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
}

# Runs wine tools for one prefix, in the Japanese locale or WINE_ENV_LANG
# (set here only: exported, it would turn the host tools Japanese too).
wine_env_tool() {
  local prefix=$1
  shift
  WINEPREFIX=$prefix LOCPATH=$WINE_ENV_LOCALE LC_ALL=${WINE_ENV_LANG:-ja_JP.UTF-8} "$@"
}

WINE_ENV_LOCALES="ja_JP en_US zh_CN hi_IN"

wine_env_locale() {
  local name
  mkdir -p "$WINE_ENV_LOCALE"
  for name in $WINE_ENV_LOCALES; do
    [ -f "$WINE_ENV_LOCALE/$name.UTF-8/LC_CTYPE" ] && continue
    # localedef warns (and exits 1) about details of some sources (the
    # Japanese one); the compiled locale is fine as long as it was written.
    localedef -i "$name" -f UTF-8 "$WINE_ENV_LOCALE/$name.UTF-8" >/dev/null 2>&1 || true
    [ -f "$WINE_ENV_LOCALE/$name.UTF-8/LC_CTYPE" ] || { echo "wine-env: localedef $name.UTF-8 failed" >&2; return 1; }
  done
}

wine_env_registry() {
  # UTF-16 so that regedit takes the Japanese face names as they are.
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    local face
    for face in "ＭＳ Ｐゴシック" "ＭＳ ゴシック" "MS UI Gothic" "MS PGothic" "MS Gothic" "MS Shell Dlg"; do
      printf '"%s"="IPAPGothic"\r\n' "$face"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
    printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\r\n'
    printf '"c:"="hd"\r\n"d:"="hd"\r\n"e:"="hd"\r\n"f:"="floppy"\r\n"g:"="cdrom"\r\n"h:"="network"\r\n'
    printf '"s:"="network"\r\n"w:"="network"\r\n'
  } | iconv -f UTF-8 -t UTF-16 >"$1"
}

wine_env_make_template() {
  local t=$WINE_ENV_TEMPLATE
  # The template is Japanese whichever locale the run that makes it wants.
  local WINE_ENV_LANG=ja_JP.UTF-8
  rm -rf "$t" "$t.new"
  mkdir -p "$t.new"
  echo "wine-env: creating the Wine prefix template (about 30 s) in $t"
  wine_env_tool "$t.new" wineboot -i >/dev/null 2>&1 </dev/null
  wine_env_tool "$t.new" wineserver -w
  [ -f "$t.new/system.reg" ] || { echo "wine-env: wineboot failed" >&2; return 1; }
  # Wine's own fonts (Debian's fonts-wine), where every program finds them:
  # Marlett draws the title bars' close glyph, which is an "r" without it.
  local font
  for font in /usr/share/wine/fonts/*; do
    [ -e "$font" ] && ln -sfn "$font" "$t.new/drive_c/windows/Fonts/"
  done
  local d=$t.new/dosdevices
  rm -f "$d/z:" "$d"/com* "$d"/lpt* "$d"/[a-y]::
  local letter
  for letter in d e f g h; do
    mkdir -p "$t.new/drives/$letter"
    ln -sfn "../drives/$letter" "$d/$letter:"
  done
  ln -sfn "$WINE_ENV_SOURCE" "$d/s:"
  ln -sfn "$WINE_ENV_BUILD" "$d/w:"
  wine_env_registry "$t.new/drive_c/settings.reg"
  # The drive types live in the 64-bit view of HKLM; regedit, started by the
  # 32-bit loader, would write them to Wow6432Node, where they do nothing.
  wine_env_tool "$t.new" wine reg import 'c:\settings.reg' /reg:64 >/dev/null 2>&1 </dev/null
  rm -f "$t.new/drive_c/settings.reg"
  wine_env_tool "$t.new" wineserver -w
  grep -q 'IPAPGothic' "$t.new/user.reg" || { echo "wine-env: font replacements were not stored" >&2; return 1; }
  # In the 64-bit view itself, not under Wow6432Node.
  grep -A 12 '^\[Software\\\\Wine\\\\Drives\]' "$t.new/system.reg" | grep -q '"w:"="network"' ||
    { echo "wine-env: drive types were not stored" >&2; return 1; }
  wine_env_recipe >"$t.new/.recipe"
  mv "$t.new" "$t"
}

# What the template is made from: the two functions that make it (their
# text, hashed), Wine's version and the trees behind s: and w:. A change to
# any of them makes a new template; nothing is numbered by hand.
wine_env_recipe() {
  local hash
  hash=$(declare -f wine_env_registry wine_env_make_template | sha256sum)
  local fonts
  fonts=$(ls /usr/share/wine/fonts 2>/dev/null | sha256sum)
  echo "${hash%% *} ${fonts%% *} $(wine --version 2>/dev/null) $WINE_ENV_SOURCE $WINE_ENV_BUILD"
}

wine_env_template_current() {
  [ -f "$WINE_ENV_TEMPLATE/.recipe" ] && [ "$(cat "$WINE_ENV_TEMPLATE/.recipe")" = "$(wine_env_recipe)" ]
}

# Locale and template, made once per build tree; safe when several test
# runs start at once.
wine_env_prepare() {
  mkdir -p "$WINE_ENV_DIR/runs"
  # Clones left by runs that were killed outright.
  find "$WINE_ENV_DIR/runs" -mindepth 1 -maxdepth 1 -mmin +180 -exec rm -rf {} + 2>/dev/null || true
  wine_env_locale
  wine_env_template_current && return 0
  (
    flock 9
    wine_env_template_current || wine_env_make_template
  ) 9>"$WINE_ENV_DIR/template.lock"
}

# A private prefix: hard links to the template, but copies of the registry
# files, which wineserver rewrites in place.
wine_env_clone() {
  local run
  run=$(mktemp -d "$WINE_ENV_DIR/runs/run.XXXXXX")
  rmdir "$run"
  cp -al "$WINE_ENV_TEMPLATE" "$run"
  rm -f "$run"/*.reg
  cp "$WINE_ENV_TEMPLATE"/*.reg "$run"/
  echo "$run"
}

wine_env_drop() {
  [ -n "$1" ] && [ -d "$1" ] || return 0
  wine_env_tool "$1" wineserver -k 2>/dev/null || true
  rm -rf "$1"
}

# The drive path of a file in the source or build tree (w: wins for the
# build tree, as in Wine itself, being the deeper of the two).
wine_env_dos_path() {
  local path
  path=$(realpath -m "$1")
  local rest
  case "$path/" in
    "$WINE_ENV_BUILD"/*) rest=${path#"$WINE_ENV_BUILD"}; printf 'w:%s' "${rest//\//\\}" ;;
    "$WINE_ENV_SOURCE"/*) rest=${path#"$WINE_ENV_SOURCE"}; printf 's:%s' "${rest//\//\\}" ;;
    *) echo "wine-env: $path lies outside the source and build trees" >&2; return 1 ;;
  esac
  [ -n "$rest" ] || printf '\\'
}

# Runs a Windows exe in a prefix. The current folder must lie in the source
# or build tree (Wine maps it to s: or w:). WINE_ENV_TIMEOUT, if set, limits
# it to that many seconds (exit status 124).
wine_env_run() {
  local prefix=$1 exe=$2
  shift 2
  local dos
  dos=$(wine_env_dos_path "$exe") || return 1
  if [ -n "${WINE_ENV_TIMEOUT:-}" ]; then
    wine_env_tool "$prefix" timeout -k 10 "$WINE_ENV_TIMEOUT" wine "$dos" "$@"
  else
    wine_env_tool "$prefix" wine "$dos" "$@"
  fi
}
