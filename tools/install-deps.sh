#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing.
# As root it installs them; otherwise it prints the apt-get line to run and fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r package command; do
  case "$package" in ""|\#*) continue ;; esac
  # A second word names a command that, already on PATH, stands for the package
  # (npm comes with a Node.js that was not installed from Debian).
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done <"$here/packages.txt"

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y ${missing[*]}"
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
