# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the lanes that boot Debian's own kernels in qemu with scripts/lib/kernel-guest-init as
# PID 1 (scripts/test-kernels, scripts/test-arm64): each kernel boots twice, "walls" as Debian
# starts it and "without-landlock", with Landlock left out of its security modules.
GUEST_BOOTS=(walls without-landlock)
# A boot that has not ended by then has hung.
GUEST_TIMEOUT=1200

# The kernel's command line for the boot (given first), from the kernel's configuration, its
# console and the build folder in the guest's root.
guest_command_line() {
  local boot=$1 config=$2 console=$3 build=$4 modules
  local line="root=/dev/vda rw console=$console quiet panic=-1"
  line+=" init=/orbelin/scripts/lib/kernel-guest-init orbelin.build=$build"
  if [[ $boot == without-landlock ]]; then
    modules=$(sed -n 's/^CONFIG_LSM="\(.*\)"$/\1/p' "$config" | tr , '\n' | grep -vx landlock | paste -sd ,)
    line+=" lsm=$modules"
  fi
  echo "$line"
}

# The guest's lines of the console's log (given first) under the boot's name; fails unless every
# run passed.
guest_report() {
  local log=$1 name=$2
  echo "== $name"
  grep -a '^orbelin-guest:' "$log" | sed 's/\r$//' || true
  grep -aq '^orbelin-guest: every run passed' "$log" && return 0
  echo "$name failed; its console is $log"
  return 1
}
