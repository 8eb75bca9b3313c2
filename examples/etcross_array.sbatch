#!/bin/bash
# A station network on a Slurm cluster: each task of a job array runs its
# share of a list of stations, one output folder per station.
#
#   sbatch --array=0-99 examples/etcross_array.sbatch stations.txt out
#
# stations.txt holds one weather input file a line. Task k of T runs the
# stations on lines k+1, k+1+T, k+1+2T, ... (the array's indices need not
# start at 0). Each station's outputs go to OUT/NAME (NAME: the file name
# without .dat), its messages to OUT/NAME.log. Set ETCROSS to the program
# if it is not on the PATH, and ETCROSS_OPTIONS to add options (--csv by
# default). The task ends with the highest exit status of its stations, so
# `sacct` shows which tasks met a station that did not end normally.
#
#SBATCH --job-name=etcross
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=64M
#SBATCH --time=01:00:00
#SBATCH --output=etcross_%A_%a.out

set -u
list=${1:?usage: sbatch --array=0-N etcross_array.sbatch STATIONS.txt OUT}
out=${2:?usage: sbatch --array=0-N etcross_array.sbatch STATIONS.txt OUT}
program=${ETCROSS:-etcross}
read -r -a options <<< "${ETCROSS_OPTIONS:---csv}"

task=${SLURM_ARRAY_TASK_ID:?not an array task: set SLURM_ARRAY_TASK_ID}
first=${SLURM_ARRAY_TASK_MIN:-0}
tasks=${SLURM_ARRAY_TASK_COUNT:-1}
share=$((task - first))

mkdir -p "$out" || exit 2
worst=0
line=0
while IFS= read -r station || [ -n "$station" ]; do
  [ -n "$station" ] || continue
  if [ $((line % tasks)) -eq "$share" ]; then
    name=$(basename "$station" .dat)
    "$program" "${options[@]}" -o "$out/$name" "$station" \
      2> "$out/$name.log"
    status=$?
    [ "$status" -gt "$worst" ] && worst=$status
  fi
  line=$((line + 1))
done < "$list"
exit "$worst"
