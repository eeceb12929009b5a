#!/usr/bin/env bash
# Installs every package the console, its simulator, the tests and the benchmarks need (Debian 12, as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config make ccache \
    qt6-base-dev qt6-translations-l10n libgl-dev libhidapi-dev zlib1g-dev \
    fonts-wqy-microhei \
    libgtest-dev libgmock-dev libbenchmark-dev \
    xvfb openbox qt6-qpa-plugins xdotool x11-utils libx11-6 libxrandr2 netpbm
