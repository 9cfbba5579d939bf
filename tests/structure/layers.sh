#!/bin/sh
# Includes run downwards only: ground <- stored data, editor, protection <- engine <- services <- windows and
# tools. Prints every include that goes the wrong way; fails when there is one.
# Finds src/ from its own place, wherever it is started from.
src=$(cd "$(dirname "$0")/../../src" 2>/dev/null && pwd) || { echo "layers.sh: cannot find the src folder"; exit 2; }
cd "$src" || exit 2
for dir in base addressbook editor settings protection sendlog engine gateways shell gui cli app; do
  [ -d "$dir" ] || { echo "layers.sh: $src/$dir is missing"; exit 2; }
done
status=0
check() { # folder, folders it must not include
  dir=$1
  shift
  for up in "$@"; do
    hits=$(grep -rnE "#include \"$up/" "$dir")
    if [ -n "$hits" ]; then
      echo "$dir must not include $up/:"
      echo "$hits"
      status=1
    fi
  done
}
check base addressbook editor settings protection sendlog engine gateways shell gui cli app
for low in addressbook editor settings protection sendlog; do
  check $low engine gateways shell gui cli app
done
check engine gateways gui cli app
check gateways gui cli app
check shell gateways gui cli app
# No two folders of the core include each other.
for a in addressbook editor settings protection sendlog engine gateways shell; do
  for b in addressbook editor settings protection sendlog engine gateways shell; do
    [ "$a" \< "$b" ] || continue
    if grep -rqE "#include \"$b/" "$a" && grep -rqE "#include \"$a/" "$b"; then
      echo "$a and $b include each other"
      status=1
    fi
  done
done
exit $status
