#!/bin/sh
# Runs each custom build step of the QML module. qmlcachegen declares each compiled
# function's registers in an order that depends on where its objects lie in memory, so every
# clone got a different file and none of its compiles came from ccache. Here each run of
# declarations is put in name order: uninitialised locals, so the meaning stays the same.
"$@" || exit
case "$1" in
  */qmlcachegen | */qmlsc) ;;
  *) exit 0 ;;
esac
out=
while [ $# -gt 0 ]; do
  [ "$1" = -o ] && [ $# -gt 1 ] && out=$2
  shift
done
[ -n "$out" ] || exit 0
awk '
function flush(   i, j, line, name) {
  for (i = 2; i <= n; i++) {
    line = lines[i]; name = names[i]
    for (j = i - 1; j >= 1 && names[j] > name; j--) { lines[j + 1] = lines[j]; names[j + 1] = names[j] }
    lines[j + 1] = line; names[j + 1] = name
  }
  for (i = 1; i <= n; i++) print lines[i]
  n = 0
}
/^[A-Za-z_][A-Za-z0-9_:<>, ]*[ *]r[0-9]+_[0-9]+;$/ { n++; lines[n] = $0; names[n] = $NF; next }
{ if (n) flush(); print }
END { if (n) flush() }
' "$out" > "$out.sorted" && mv "$out.sorted" "$out" || { rm -f "$out.sorted"; exit 1; }
