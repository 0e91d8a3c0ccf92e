#!/usr/bin/env bash
# The fresh-machine check, run on demand as root (never in CI): in a minimal Debian of this
# machine's release, made by debootstrap from the configured mirror, it installs the .deb and runs
# the installed program, its --help and its manual page, and starts it on a pseudo-terminal up to
# the main screen; then it clones the repository there and runs the README's two commands.
# Usage: bash tools/fresh_machine.sh     (MIRROR=URL picks another mirror; KEEP=1 keeps the system)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "fresh_machine.sh needs root: debootstrap, chroot, mount" >&2; exit 1; }

step() { printf '\n== %s\n' "$*"; }

bash "$root/tools/deps.sh" fresh
step "the package, built and linted"
package=$(bash "$root/tools/deb.sh" | tail -n 1)
echo "$package"

# shellcheck source=/dev/null
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=${MIRROR:-}
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '$1 == "URIs:" { print $2; exit }' /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
    /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "no Debian mirror configured in /etc/apt; set MIRROR" >&2; exit 1; }

fresh=$(mktemp -d /var/tmp/torven-fresh.XXXXXX)
chmod 0755 "$fresh"  # the new system's root folder, which its services and users walk through
logs=$(mktemp -d /var/tmp/torven-fresh-logs.XXXXXX)
mounted=()
cleanup() {
  chroot "$fresh" tmux kill-server >/dev/null 2>&1 || true
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" || true
  done
  if [ "${KEEP:-0}" = 1 ]; then echo "the fresh system stays in $fresh"; else rm -rf "$fresh"; fi
}
trap cleanup EXIT
mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
  mkdir -p "$fresh$1"
  mount "${@:2}" "$fresh$1"
  mounted+=("$fresh$1")
}
# Runs a command inside the fresh system with a plain environment.
in_fresh() {
  chroot "$fresh" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=xterm-256color LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# Installs packages inside, the output kept in the log folder.
apt_in_fresh() {
  in_fresh apt-get install -y -q --no-install-recommends "$@" >>"$logs/apt.log" 2>&1 ||
    { tail -n 30 "$logs/apt.log" >&2; exit 1; }
}

step "debootstrap --variant=minbase $release from $mirror"
if ! debootstrap --variant=minbase "$release" "$fresh" "$mirror" >"$logs/debootstrap.log" 2>&1; then
  tail -n 30 "$logs/debootstrap.log" >&2
  exit 1
fi
tail -n 1 "$logs/debootstrap.log"
# The same package sources as this machine, so the new system gets the same updates.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$fresh/etc/apt/sources.list.d/"
  rm -f "$fresh/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$fresh/etc/resolv.conf"
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
in_fresh apt-get update -q >"$logs/apt.log" 2>&1 || { tail -n 30 "$logs/apt.log" >&2; exit 1; }

step "apt-get install ./$(basename "$package")"
cp "$package" "$fresh/root/"
in_fresh sh -c "cd /root && apt-get install -y -q --no-install-recommends ./$(basename "$package")" \
  >"$logs/install.log" 2>&1 || { cat "$logs/install.log" >&2; exit 1; }
awk '/^The following NEW/ { list = 1; print; next } list && /^  / { print; next } { list = 0 }
     /^Setting up torven/' "$logs/install.log"
in_fresh dpkg-query -W -f='${Package} ${Version} ${Section}\nDepends: ${Depends}\n' torven

step "torven --version"
in_fresh torven --version
step "torven --help"
in_fresh torven --help

# The tools of the check itself: man-db to read the page, tmux for a terminal, git to clone.
apt_in_fresh man-db tmux git ca-certificates
step "man -l /usr/share/man/man1/torven.1.gz (its first lines; MANWIDTH=80)"
in_fresh env MANWIDTH=80 MANPAGER=cat man -l /usr/share/man/man1/torven.1.gz >"$logs/man.txt" 2>"$logs/man.err"
if [ -s "$logs/man.err" ]; then cat "$logs/man.err" >&2; exit 1; fi
head -n 20 "$logs/man.txt"
echo "... ($(wc -l <"$logs/man.txt") lines)"
in_fresh man -w torven

# Waits up to SECONDS (30 unless given) for text in the tmux window, then fails with the screen.
wait_for() {
  local window=$1 text=$2 seconds=${3:-30} tries
  for ((tries = 0; tries < seconds * 5; tries++)); do
    in_fresh tmux capture-pane -p -t "$window" | grep -qF -- "$text" && return 0
    sleep 0.2
  done
  echo "no \"$text\" on the screen after $seconds s:" >&2
  in_fresh tmux capture-pane -p -t "$window" >&2
  exit 1
}
# Starts command in a new 80x25 tmux window, picks the operator file HOME, shows the main screen,
# and quits with ESC and Y; the program must end with 0. SECONDS bounds the wait for its start.
first_start() {
  local window=$1 command=$2 seconds=${3:-30}
  in_fresh tmux new-session -d -s "$window" -x 80 -y 25 \
    "$command; echo \"exit status \$?\"; sleep 600"
  wait_for "$window" "NEW FILE..." "$seconds"
  in_fresh tmux send-keys -t "$window" B Enter
  wait_for "$window" "USER\`S INFO ON LABEL"
  in_fresh tmux capture-pane -p -t "$window"
  in_fresh tmux send-keys -t "$window" Escape
  wait_for "$window" "Do you really want to quit"
  in_fresh tmux send-keys -t "$window" y
  wait_for "$window" "exit status"
  in_fresh tmux capture-pane -p -t "$window" | grep -E 'TORVEN ver|exit status'
  in_fresh tmux capture-pane -p -t "$window" | grep -qF "exit status 0" ||
    { echo "the program did not end with 0" >&2; exit 1; }
  in_fresh tmux kill-session -t "$window"
}
operator_file() {  # operator_file FOLDER: the operator data a station would keep there
  mkdir -p "$fresh$1"
  printf 'DL1ABC\r\nIC-7300\r\nDIPOLE\r\nAnn\r\n' >"$fresh$1/HOME.USR"
}

step "a first start on a pseudo-terminal: torven -C /root/station, from /"
operator_file /root/station
first_start installed "cd / && torven -C /root/station"

step "the README's two commands in a clone of the repository"
git -C "$root" bundle create "$fresh/root/torven.bundle" HEAD 2>/dev/null
in_fresh git clone -q /root/torven.bundle /root/torven
mapfile -t commands < <(grep -m 2 -E '^    bash tools/' "$fresh/root/torven/README.md" |
  sed -e 's/^ *//' -e 's/ *#.*$//')
[ ${#commands[@]} -eq 2 ] || { echo "the README does not start with two commands" >&2; exit 1; }
for command in "${commands[@]}"; do
  step "$command"
  case "$command" in
    *run.sh*)
      operator_file /root/torven
      # Its first run installs and builds before the program starts.
      first_start readme "cd /root/torven && $command" 900
      ;;
    *)
      if ! in_fresh sh -c "cd /root/torven && $command" >"$logs/test.log" 2>&1; then
        tail -n 60 "$logs/test.log" >&2
        exit 1
      fi
      grep -E 'tests passed|tests failed|Total Test time' "$logs/test.log"
      ;;
  esac
done
echo
echo "fresh-machine check passed; logs in $logs"
