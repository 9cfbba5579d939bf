#!/usr/bin/env bash
# Checks the installation and the Debian package made from the built tree. Every tool it needs must be there: a
# missing one fails the check.
#   package.sh files   `cmake --install` into a scratch folder: the layout, the desktop entry, the AppStream
#                      metadata, the manual pages, and where the installed program keeps its data
#   package.sh deb     cpack into a scratch folder: the control fields, the contents, lintian, and the unpacked
#                      tarvelo-cli running --version, --help and a send through the simulator
# The build passes TARVELO_BUILD, TARVELO_VERSION, TARVELO_RELEASE_DATE, TARVELO_APP_ID, TARVELO_PRIVATE_DIR (the
# plugins' folder below the prefix) and TARVELO_SIM_BIN.
set -euo pipefail
mode=$1
: "${TARVELO_BUILD:?}" "${TARVELO_VERSION:?}" "${TARVELO_RELEASE_DATE:?}" "${TARVELO_APP_ID:?}" "${TARVELO_SIM_BIN:?}"
: "${TARVELO_PRIVATE_DIR:?}"
id=$TARVELO_APP_ID
lib=$TARVELO_PRIVATE_DIR
out=$TARVELO_BUILD/package-test/$mode
rm -rf "$out"
mkdir -p "$out"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash scripts/setup installs it)"; exit 1; }
    done
}

# The release date as the program shows it (dd/MM/yy).
shown_date() {
    date -u -d "$TARVELO_RELEASE_DATE" +%d/%m/%y
}

# Every option `tarvelo-cli --help` lists must be in the manual page (rendered) and in the completion.
check_options_documented() {
    local cli=$1 page=$2 completion=$3 options option
    options=$("$cli" --help | grep -oE '^ +--[a-z]+' | tr -d ' ' | sort -u)
    [ -n "$options" ] || fail "tarvelo-cli --help lists no options"
    local text
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null)
    for option in $options; do
        grep -qF -- "$option" <<<"$text" || fail "$option is not in $(basename "$page")"
        case $option in
        --help | --version) ;;
        *) grep -qE -- "(^|[ \"|])$option( |\"|$|\))" "$completion" || fail "$option is not completed" ;;
        esac
    done
}

check_files() {
    need cmake desktop-file-validate appstreamcli man file
    local root=$out/root/usr
    DESTDIR=$out/root cmake --install "$TARVELO_BUILD" --prefix /usr >"$out/install.log"

    local f
    for f in bin/tarvelo bin/tarvelo-cli $lib/libtarvelo_browser.so $lib/libtarvelo_sound.so \
        share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
        share/man/man1/tarvelo.1.gz share/man/man1/tarvelo-cli.1.gz share/bash-completion/completions/tarvelo-cli \
        share/doc/tarvelo/copyright share/doc/tarvelo/changelog.gz; do
        [ -f "$root/$f" ] || fail "$f is not installed"
    done
    local size
    for size in 16 22 24 32 48 64 128 256; do
        f=$root/share/icons/hicolor/${size}x${size}/apps/$id.png
        file "$f" | grep -q "PNG image data, $size x $size," || fail "no ${size}x$size icon: $(file "$f")"
    done
    # The simulator is a developer's tool; the package's marker is the package's alone.
    [ -z "$(find "$out/root" -name 'tarvelo-sim*')" ] || fail "the simulator is installed"
    [ -z "$(find "$out/root" -name packaged)" ] || fail "cmake --install wrote the package's marker"

    desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
    grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "the desktop entry's icon is not $id"
    grep -qx "Exec=tarvelo" "$root/share/applications/$id.desktop" || fail "the desktop entry does not start tarvelo"
    local metainfo=$root/share/metainfo/$id.metainfo.xml
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
    grep -q "<release version=\"$TARVELO_VERSION\" date=\"$TARVELO_RELEASE_DATE\"" "$metainfo" ||
        fail "the metadata's release is not $TARVELO_VERSION of $TARVELO_RELEASE_DATE"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metadata does not launch $id.desktop"

    local page warnings
    for page in "$root"/share/man/man1/*.1.gz; do
        # C.UTF-8 exists everywhere: a locale missing from the machine would warn too.
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
            fail "man cannot render $(basename "$page")"
        [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    done
    check_options_documented "$root/bin/tarvelo-cli" "$root/share/man/man1/tarvelo-cli.1.gz" \
        "$root/share/bash-completion/completions/tarvelo-cli"

    # Installed, the program keeps its data in the user's folder and nothing beside itself, even where it could
    # write (here, and in /usr/bin for root).
    mkdir -p "$out/home"
    env -u TARVELO_DIR HOME="$out/home" XDG_DATA_HOME="$out/xdg" "$root/bin/tarvelo-cli" services >/dev/null ||
        fail "the installed tarvelo-cli cannot list the services"
    [ -d "$out/xdg/tarvelo" ] || fail "the installed tarvelo-cli did not use \$XDG_DATA_HOME/tarvelo"
    [ "$(ls "$root/bin")" = "$(printf 'tarvelo\ntarvelo-cli')" ] || fail "files beside the program: $(ls "$root/bin")"
}

check_deb() {
    need cpack dpkg-deb dpkg-shlibdeps file readelf lintian
    cpack --config "$TARVELO_BUILD/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
        { cat "$out/cpack.log"; fail "cpack"; return; }
    local debs=("$out"/tarvelo_"$TARVELO_VERSION"_*.deb)
    [ -f "${debs[0]}" ] || { cat "$out/cpack.log"; fail "cpack made no tarvelo_${TARVELO_VERSION}_*.deb"; return; }
    local deb=${debs[0]}
    echo "Package: $deb"
    dpkg-deb -f "$deb" Package Version Depends Recommends

    [ "$(dpkg-deb -f "$deb" Version)" = "$TARVELO_VERSION" ] || fail "the package's version is not $TARVELO_VERSION"
    local depends recommends
    depends=$(dpkg-deb -f "$deb" Depends)
    recommends=$(dpkg-deb -f "$deb" Recommends)
    grep -q 'libc6' <<<"$depends" || fail "Depends was not computed from the binaries"
    grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks the Qt widgets"
    ! grep -qi 'webengine' <<<"$depends" || fail "Depends requires the web engine"
    grep -q 'libqt6webenginewidgets6' <<<"$recommends" || fail "Recommends lacks the web engine"
    grep -q 'libreoffice-writer-nogui' <<<"$recommends" || fail "Recommends lacks LibreOffice Writer"
    grep -q 'libreoffice-calc-nogui' <<<"$recommends" || fail "Recommends lacks LibreOffice Calc"

    local contents
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    grep -qx "./usr/$lib/packaged" <<<"$contents" || fail "the package has no marker"
    grep -qx "./usr/$lib/libtarvelo_browser.so" <<<"$contents" || fail "the package has no browser plugin"
    ! grep -qE 'tarvelo-sim|^\./debian/|^\./DEBIAN' <<<"$contents" || fail "the package holds stray files"

    # Lintian is slow: it runs once. Errors fail; the warnings and notes are listed.
    local lintian=0
    lintian --display-info --fail-on error "$deb" >"$out/lintian.txt" 2>&1 || lintian=$?
    echo "lintian ($out/lintian.txt):"
    cat "$out/lintian.txt"
    [ "$lintian" -eq 0 ] && ! grep -q '^E: ' "$out/lintian.txt" || fail "lintian reports errors"

    local root=$out/unpacked
    dpkg -x "$deb" "$root"
    local cli=$root/usr/bin/tarvelo-cli
    "$cli" --version >"$out/version.txt" || fail "tarvelo-cli --version"
    grep -qF "$(shown_date)" "$out/version.txt" || fail "--version shows $(cat "$out/version.txt"), not $(shown_date)"
    "$cli" --help >"$out/help.txt" || fail "tarvelo-cli --help"
    grep -q 'services' "$out/help.txt" || fail "--help does not show the commands"

    # A send through the simulator with its demo MGM account.
    local data=$out/datos
    mkdir -p "$data"
    "$TARVELO_SIM_BIN" --dir "$data" --http-port 0 --smtp-port 0 >"$out/sim.log" 2>&1 &
    local sim=$!
    local i
    for i in $(seq 100); do
        [ -s "$data/servidores.ini" ] && break
        sleep 0.1
    done
    if [ ! -s "$data/servidores.ini" ]; then
        cat "$out/sim.log"
        kill "$sim" 2>/dev/null || true
        fail "the simulator did not start"
        return
    fi
    printf '[Usuario]\r\nServer=MenuServidor4\r\n[MGM]\r\nCuenta=1\r\nUsuario=demo@tarvelo.sim\r\nContrase\xf1a=demo\r\n' \
        >"$data/config.ini"
    chmod 600 "$data/config.ini"
    local rc=0
    "$cli" --dir "$data" send --service MGM --to 612345678 --message Hola --yes >"$out/send.txt" 2>&1 || rc=$?
    sleep 0.2
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
    [ "$rc" -eq 0 ] || { cat "$out/send.txt"; fail "the send through the simulator ended with $rc"; }
    grep -q 'ENTREGADO.*612345678' "$out/sim.log" || { cat "$out/sim.log"; fail "the simulator delivered nothing"; }
}

case $mode in
files) check_files ;;
deb) check_deb ;;
*)
    echo "usage: package.sh files|deb"
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "package $mode: all checks passed"
