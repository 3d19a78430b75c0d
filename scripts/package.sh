#!/usr/bin/env bash
# Builds the Debian package of the editor in one command on a fresh Debian 12
# machine, installing what it needs with apt-get first (as root or with sudo):
#   build-package/pwkeditor_<version>_<arch>.deb
# Install it with: sudo apt install ./build-package/pwkeditor_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
# dpkg-shlibdeps (dpkg-dev) works out the package's dependencies, help2man
# writes the manual page from --help; CPack asks `file` which installed files
# are programs.
scripts/install-deps.sh dpkg-dev file help2man
# Built with the hardening flags Debian builds its own packages with.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DPWK_BUILD_BENCHMARKS=OFF -DPWK_BUILD_FUZZERS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build build-package -j2
(cd build-package && cpack -G DEB)
ls build-package/pwkeditor_*.deb
