#!/usr/bin/env bash
# Builds the Windows installer: the cross-built module and, from it, build/windows/packages/
# Vantaro-<version>-win64-setup.exe (makensis, packaging/windows/Vantaro.nsi). Needs scripts/setup-windows.sh once;
# scripts/test-windows.sh checks the installer under wine with the module's other Windows checks.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/build-windows.sh --target vantaro_installer
ls build/windows/packages/Vantaro-*-win64-setup.exe
