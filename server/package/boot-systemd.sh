#!/bin/sh
# Boots the machine's own systemd as PID 1 of a throw-away system, for the
# package test (scripts/test.d/57-leaderboard-package.sh): the machine's root
# under a copy-on-write overlay (writes land in DIR/upper and vanish with
# it), its own mount, PID, network and cgroup namespaces (the cgroups under
# a folder of the caller's, the loopback its own), and a target that starts
# nothing; journald is started, so that the units' lines can be read.
#   boot-systemd.sh DIR    run in the background as root; DIR/upper, DIR/work
#                          and DIR/merged are made; prints nothing
set -eu
dir=$1
M=$dir/merged
mkdir -p "$dir/upper" "$dir/work" "$M"
mount -t overlay overlay -o "lowerdir=/,upperdir=$dir/upper,workdir=$dir/work" "$M"
mount -t proc proc "$M/proc"
mount -t sysfs sysfs "$M/sys"
mount --rbind /dev "$M/dev"
mount -t tmpfs tmpfs "$M/run"
mount -t tmpfs tmpfs "$M/tmp"
printf '[Unit]\nDescription=Nothing but the manager\nDefaultDependencies=no\n' >"$M/etc/systemd/system/zv-boot.target"
# A container image's "start no services" rule would keep the maintainer
# scripts from starting the unit, as they do on a Debian system.
rm -f "$M/usr/sbin/policy-rc.d"
mkdir -p "$M/.oldroot"
cd "$M"
# pivot_root, not chroot: a chrooted process may not make the user namespace
# that PrivateUsers= asks for.
pivot_root . .oldroot
umount -l /.oldroot
mount --make-rshared /
ip link set lo up
exec env container=zv-package-test /lib/systemd/systemd --unit=zv-boot.target --log-target=console
