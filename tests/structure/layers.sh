#!/bin/sh
# Includes run downwards only: ground <- stored data, editor, protection <- engine <- services <- windows and
# tools. Prints every include that goes the wrong way; fails when there is one.
status=0
check() { # folder, folders it must not include
  dir=$1
  shift
  for up in "$@"; do
    hits=$(grep -rnE "#include \"$up/" "$dir" 2>/dev/null)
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
    if grep -rqE "#include \"$b/" "$a" 2>/dev/null && grep -rqE "#include \"$a/" "$b" 2>/dev/null; then
      echo "$a and $b include each other"
      status=1
    fi
  done
done
exit $status
