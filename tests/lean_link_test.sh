#!/bin/sh
# The game's binary carries the parts of the C++ runtime it calls, so a start
# maps neither libstdc++ nor libgcc_s (1.3 MiB of pages), and it still uses
# the system's SQLite, which the system's security updates reach.
#   lean_link_test.sh BINARY
set -eu
bin=$1
needed=$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if [ -z "$needed" ]; then
  echo "lean link: cannot read the libraries $bin needs" >&2
  exit 1
fi
for lib in libstdc++ libgcc_s; do
  if printf '%s\n' "$needed" | grep -q "^$lib\."; then
    echo "lean link: $bin loads $lib at start" >&2
    exit 1
  fi
done
if ! printf '%s\n' "$needed" | grep -q '^libsqlite3\.'; then
  echo "lean link: $bin no longer uses the system's SQLite" >&2
  exit 1
fi
echo "lean link: $bin needs $(printf '%s\n' "$needed" | wc -l) libraries, no C++ runtime among them"
