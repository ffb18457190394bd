#!/usr/bin/env bash
# Reproduces assets/Nunito-Bold.ttf and assets/Nunito-Bold-OFL.txt from the npm package that
# ships them (Nunito Bold 3.602, SIL Open Font License 1.1). Not part of the build: the two files
# are kept in the repository; run this only to check or renew them.
#   assets/fetch-font.sh [target folder, default: the folder of this script]
set -euo pipefail

package="@expo-google-fonts/nunito@0.4.2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
target="${1:-$here}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

npm install --prefix "$work" --no-save --no-audit --no-fund --ignore-scripts "$package" >/dev/null
root="$work/node_modules/@expo-google-fonts/nunito"

# LICENSE_FONT is the font's own licence (the OFL); LICENSE is the package's code licence.
font="$root/700Bold/Nunito_700Bold.ttf"
licence="$root/LICENSE_FONT"
if [ ! -f "$font" ] || [ ! -f "$licence" ]; then
  echo "fetch-font: $package does not hold the expected font or licence file" >&2
  exit 1
fi

mkdir -p "$target"
cp "$font" "$target/Nunito-Bold.ttf"
cp "$licence" "$target/Nunito-Bold-OFL.txt"
echo "fetch-font: wrote $target/Nunito-Bold.ttf and $target/Nunito-Bold-OFL.txt from $package"
