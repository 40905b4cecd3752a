#!/usr/bin/env bash
# Builds the Debian package from the build folder given and checks what it
# holds and needs, that lintian finds nothing to say of it (the hardening
# too) and that its AppStream entry is valid; then runs the packaged window,
# unpacked, as an installed program: ended by SIGTERM, it saves in the
# user's folder, not beside itself.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package_test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb="$scratch/out/quillora_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$scratch/out")"

[ "$(dpkg-deb -f "$deb" Package)" = quillora ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort >"$scratch/files"
sort >"$scratch/expected" <<LIST
./usr/bin/quillora
./usr/bin/quillora-print
./usr/share/applications/quillora.desktop
./usr/share/bash-completion/completions/quillora-print
./usr/share/doc/quillora/changelog.gz
./usr/share/doc/quillora/copyright
./usr/share/doc/quillora/examples/B6.ini
./usr/share/doc/quillora/examples/C4.ini
./usr/share/doc/quillora/examples/C5.ini
./usr/share/doc/quillora/examples/C6.ini
./usr/share/doc/quillora/examples/DL.ini
./usr/share/doc/quillora/examples/ZL.ini
./usr/share/doc/quillora/examples/addresses.csv
./usr/share/doc/quillora/examples/addresses.ods
./usr/share/doc/quillora/examples/addresses.xlsx
./usr/share/doc/quillora/examples/contacts.vcf
./usr/share/doc/quillora/examples/words.csv
./usr/share/icons/hicolor/scalable/apps/quillora.svg
./usr/share/lintian/overrides/quillora
./usr/share/man/man1/quillora-print.1.gz
./usr/share/man/man1/quillora.1.gz
./usr/share/metainfo/com.example.quillora.metainfo.xml
./usr/share/quillora/installed
LIST
diff -u "$scratch/expected" "$scratch/files" || fail "files differ from the list (- expected, + packaged)"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6svg6 qt6-qpa-plugins libcups2 \
  libfontconfig1 libqt6sql6 libqt6sql6-sqlite libzip4; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
# Any package of a Song face the program takes, as alternatives.
grep -Eq "(^|, )fonts-noto-cjk \| fonts-arphic-uming(,|$)" <<<"$depends" ||
  fail "Depends lacks the Song faces' alternatives: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = libqt6sql6-psql ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Informational tags too: they are where lintian reports missing hardening.
# A sanitizer build leaves fortification to the sanitizer's interceptors.
suppressed=()
grep -q '^QUILLORA_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" &&
  suppressed=(--suppress-tags hardening-no-fortify-functions)
lintian --display-info --fail-on error,warning,info "${suppressed[@]}" "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian has something to say"; }

dpkg-deb -x "$deb" "$scratch/root"
metainfo="$scratch/root/usr/share/metainfo/com.example.quillora.metainfo.xml"
appstreamcli validate --no-net --strict --pedantic "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "the AppStream entry is not valid"; }

# The newest entry of the changelog and of the AppStream releases is this
# version: both are written by hand at a release.
zcat "$scratch/root/usr/share/doc/quillora/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not $version"
[ "$(grep -o -m1 '<release version="[^"]*"' "$metainfo")" = "<release version=\"$version\"" ] ||
  fail "the AppStream entry's newest release is not $version"
bin="$scratch/root/usr/bin"
[ "$("$bin/quillora" --version | head -n 1)" = "quillora $version" ] || fail "quillora --version"
[ "$("$bin/quillora-print" --version | head -n 1)" = "quillora-print $version" ] || fail "quillora-print --version"

# The completion, as bash-completion loads it from the package: the
# options from the program's help, the sizes from its table.
complete_words() {
  PATH="$bin:$PATH" bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _quillora_print quillora-print "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$scratch/root/usr/share/bash-completion/completions/quillora-print" "$@"
}
[ "$(complete_words quillora-print --test | tr '\n' ' ')" = "--test-page " ] || fail "completion of --test"
[ "$(complete_words quillora-print --size D | tr '\n' ' ')" = "DL " ] || fail "completion of --size D"
# An installed quillora-print points at the installed samples.
message=$(cd "$scratch" && "$bin/quillora-print" missing.ini 2>&1) && fail "a missing settings file printed"
grep -qF "copy a sample from $scratch/root/usr/share/doc/quillora/examples/" <<<"$message" ||
  fail "the message names no installed samples: $message"
grep -q '^Exec=quillora %f$' "$scratch/root/usr/share/applications/quillora.desktop" ||
  fail "the desktop entry opens no file"

mkdir "$scratch/home"
(cd "$scratch" && HOME="$scratch/home" XDG_CONFIG_HOME='' QT_QPA_PLATFORM=offscreen \
  timeout --preserve-status -s TERM 3 "$bin/quillora") || fail "quillora ended with status $?"
[ -f "$scratch/home/.config/quillora/QLR0.ini" ] || fail "no settings in ~/.config/quillora"
[ ! -e "$bin/QLR0.ini" ] || fail "settings written beside the program"
echo "package_test: $(basename "$deb") is whole"
