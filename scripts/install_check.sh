#!/usr/bin/env bash
# Installs a build into a scratch folder (with DESTDIR, as a package build
# does), moves the install elsewhere as a whole and starts the installed game
# headless from another folder: it must reach its title with its data and
# load its transport modules from the install. Then the installed lobby
# server's --help, the systemd unit (when systemd-analyze is there), and the
# desktop entry and metainfo through their Debian validators (offline).
#   scripts/install_check.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: install_check.sh BUILD_DIR}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "install check: $*" >&2
  exit 1
}

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
mv "$scratch/root/usr" "$scratch/moved"
prefix="$scratch/moved"
for f in bin/vendaria bin/vendaria-lobby share/applications/org.vendaria.Vendaria.desktop \
  share/metainfo/org.vendaria.Vendaria.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.vendaria.Vendaria.svg \
  lib/systemd/system/vendaria-lobby.service; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done

elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere/player"
cd "$elsewhere"
# The title, past the intro's animation and advert.
printf 'wait 2\nmove 400 300\nclick\nwait 2\nclick\nwait 1\nsave %s\nquit\n' \
  "$elsewhere/title.png" >title.txt
VENDARIA_BACKEND=headless VENDARIA_INPUT_SCRIPT=title.txt VENDARIA_PLAYER_DIR="$elsewhere/player" \
  "$prefix/bin/vendaria" || fail "the installed game did not reach its title (exit $?)"
[ -s title.png ] || fail "the installed game saved no frame of its title"
# Hosting from the command line loads both transport modules.
# Ports the system has free just now: a setting of 0 is refused.
read -r tcp_port lan_port < <(python3 -c '
import socket
t = socket.socket(); t.bind(("127.0.0.1", 0))
u = socket.socket(type=socket.SOCK_DGRAM); u.bind(("127.0.0.1", 0))
print(t.getsockname()[1], u.getsockname()[1])')
printf 'wait 5\nquit\n' >host.txt
LD_DEBUG=files VENDARIA_TCP_PORT="$tcp_port" VENDARIA_LAN_PORT="$lan_port" VENDARIA_BACKEND=headless \
  VENDARIA_INPUT_SCRIPT=host.txt VENDARIA_PLAYER_DIR="$elsewhere/player" \
  "$prefix/bin/vendaria" server 2>host.log || fail "the installed game did not host (exit $?)"
for module in NETTCPW NETIPXW; do
  grep -q "file=$prefix/bin/\.\./.*vendaria/$module\.so .*dynamically loaded" host.log ||
    fail "the installed game did not load $module from $prefix/lib/vendaria"
done
"$prefix/bin/vendaria" --version | grep -q '^vendaria ' || fail "vendaria --version"
"$prefix/bin/vendaria-lobby" --help >lobby_help.txt || fail "vendaria-lobby --help (exit $?)"
grep -q '^Usage: vendaria-lobby' lobby_help.txt || fail "vendaria-lobby --help printed no usage"

# The unit's syntax, with its program where this install put it.
if command -v systemd-analyze >/dev/null; then
  sed "s|^ExecStart=.*|ExecStart=$prefix/bin/vendaria-lobby|" \
    "$prefix/lib/systemd/system/vendaria-lobby.service" >vendaria-lobby.service
  systemd-analyze verify "$elsewhere/vendaria-lobby.service" || fail "the lobby server's unit"
fi
desktop-file-validate "$prefix/share/applications/org.vendaria.Vendaria.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.vendaria.Vendaria.metainfo.xml"
echo "install check: passed"
