#!/bin/sh
# Fails when two folders under src/ include each other (a cycle between subsystems), and
# when a folder below the window includes src/window. Usage: layering_test.sh <source dir>
# Pairs still being untangled are listed in ALLOWED with the reason; remove a line once its
# pair is gone (the test then keeps it gone).
set -u
src="${1:?source dir}/src"
ALLOWED="
"
allowed() {
  printf '%s\n' "$ALLOWED" | awk -v a="$1" -v b="$2" '($1==a && $2==b) || ($1==b && $2==a) {found=1} END {exit !found}'
}
includes() {
  grep -rhoE '#include "[a-z_]+/' "$src/$1" | sed 's/#include "//; s#/##' | sort -u
}
failed=0
for dir in "$src"/*/; do
  a=$(basename "$dir")
  for b in $(includes "$a"); do
    [ "$a" = "$b" ] && continue
    [ -d "$src/$b" ] || continue
    if [ "$b" = window ] && [ "$a" != app ] && ! allowed "$a" "$b"; then
      echo "src/$a includes src/window, which sits above every subsystem:"
      grep -rlE '#include "window/' "$src/$a" | sed 's/^/  /'
      failed=1
    elif includes "$b" | grep -qx "$a" && ! allowed "$a" "$b" && [ "$a" \< "$b" ]; then
      echo "src/$a and src/$b include each other:"
      grep -rlE "#include \"$b/" "$src/$a" | sed 's/^/  /'
      grep -rlE "#include \"$a/" "$src/$b" | sed 's/^/  /'
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "no two folders under src/ include each other"
exit "$failed"
