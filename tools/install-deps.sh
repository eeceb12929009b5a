#!/usr/bin/env bash
# Installs every package of tools/debian-packages.txt (Debian 12, as root).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
mapfile -t packages < <(grep -v '^#' tools/debian-packages.txt | grep -v '^$')
apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
