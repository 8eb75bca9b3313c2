#!/usr/bin/env bash
# Starts a one-node Slurm cluster on this machine (munge, the controller and
# the node daemon), runs a command with SLURM_CONF pointing at it, and stops
# it again. Needs root and Debian's slurm-wlm and munge.
#
#   slurm_cluster.sh WORKDIR COMMAND [ARGS...]
# Exits 77 when the cluster cannot be started here.
set -u
work=$1
shift
mkdir -p "$work"/{state,spool,log}
host=$(hostname -s)
cpus=$(nproc)
memory=$(awk '/MemTotal/ {print int($2 / 1024) - 512}' /proc/meminfo)
conf=$work/slurm.conf
cat > "$conf" <<CONF
ClusterName=etcross
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
SlurmctldPort=16817
SlurmdPort=16818
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
ReturnToService=2
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
NodeName=$host CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$conf

started_munge=0
if ! pgrep -x munged >/dev/null; then
  if [ ! -s /etc/munge/munge.key ]; then
    mungekey --create >/dev/null 2>&1 || exit 77
  fi
  mkdir -p /run/munge && chown munge: /run/munge 2>/dev/null
  runuser -u munge -- munged >/dev/null 2>&1 || munged --force >/dev/null 2>&1 || exit 77
  started_munge=1
fi
stop() {
  [ -f "$work/slurmd.pid" ] && kill "$(cat "$work/slurmd.pid")" 2>/dev/null
  [ -f "$work/slurmctld.pid" ] && kill "$(cat "$work/slurmctld.pid")" 2>/dev/null
  [ "$started_munge" = 1 ] && pkill -x munged
  sleep 1
}
trap stop EXIT
slurmctld -f "$conf" -i || exit 77
slurmd -f "$conf" || exit 77
for _ in $(seq 60); do
  if sinfo -h -o %T 2>/dev/null | grep -qE '^(idle|mixed|allocated)'; then
    break
  fi
  sleep 1
done
sinfo -h -o %T | grep -qE '^(idle|mixed|allocated)' || {
  cat "$work"/log/*.log >&2
  exit 77
}
"$@"
