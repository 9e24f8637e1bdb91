#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need, and any packages
# named as arguments (what a maintainer's target needs besides, e.g. `make fuzz`).
# Quiet and quick when everything is already present; runs apt-get update at most once.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libqt6sql6-sqlite
  qt6-xdgdesktopportal-platformtheme
  qcoro-qt6-dev qtkeychain-qt6-dev
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev libjpeg-dev
  libharfbuzz-dev libfreetype-dev libfontconfig-dev libssl-dev libicu-dev
  fonts-urw-base35 fonts-dejavu-core fonts-dancingscript fonts-kaushanscript fonts-kristi
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  qpdf poppler-utils libqpdf-dev libpoppler-cpp-dev xvfb xauth xdg-utils dbus-daemon
  python3-openpyxl python3-docx unzip
  adwaita-icon-theme ca-certificates
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
