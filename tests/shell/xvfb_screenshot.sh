#!/bin/sh
# Run under xvfb-run: starts PROGRAM, waits for its main window (by title),
# saves a picture of it to OUT and prints "size WIDTHxHEIGHT". The program is
# killed at the end; it never reaches its own exit.
#   xvfb_screenshot.sh PROGRAM OUT [TITLE] [SECONDS]
prog=$1
out=$2
title=${3:-"Zorv-IV(V3.0-08)"}
limit=${4:-60}
"$prog" >"$out.log" 2>&1 &
pid=$!
id=
i=0
while [ "$i" -lt $((limit * 10)) ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "program ended early"; cat "$out.log"; exit 1
    fi
    id=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -1)
    if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then break; fi
    id=
    sleep 0.1
    i=$((i + 1))
done
if [ -z "$id" ]; then
    echo "no window titled $title"; kill -9 "$pid"; cat "$out.log"; exit 1
fi
sleep 2  # let the first pages paint and the port scan end
import -window "$id" "$out"
w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
h=$(xwininfo -id "$id" | awk '/Height:/ {print $2}')
kill -9 "$pid" 2>/dev/null
echo "size ${w}x${h}"
