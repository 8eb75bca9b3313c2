#!/bin/sh
# Makes a network of one-year delimited stations for timing a network run
# against per-station command lines:
#
#   bench/make_network.sh MAKE_STATION COUNT DIR
#
# MAKE_STATION is the build's tests/etcross_make_station. DIR receives
# st/sNNNN.csv (years 1990 to 2014 in turn), table.csv (their station table)
# and lines.txt (the same stations as one command line each, for xargs):
#
#   cd DIR && etcross --stations table.csv -o so
#   cd DIR && xargs -P "$(nproc)" -L 1 etcross < lines.txt
#
# write the same tree into so/ and xo/.
set -eu
make_station=$1
count=$2
dir=$3
mkdir -p "$dir/st"
echo "name,file,lat,elev,zh,zm" > "$dir/table.csv"
: > "$dir/lines.txt"
k=0
while [ "$k" -lt "$count" ]; do
  name=$(printf 's%04d' "$k")
  "$make_station" $((1990 + k % 25)) 1 csv > "$dir/st/$name.csv"
  # Latitudes 25 to 44.95 degrees, elevations from 100 m.
  lat=$(awk -v k="$k" 'BEGIN { printf "%.2f", 25 + (k % 400) * 0.05 }')
  elev=$((100 + k))
  echo "$name,st/$name.csv,$lat,$elev,2,2" >> "$dir/table.csv"
  echo "--site $lat,$elev,2,2 --name $name -o xo/$name st/$name.csv" \
    >> "$dir/lines.txt"
  k=$((k + 1))
done
