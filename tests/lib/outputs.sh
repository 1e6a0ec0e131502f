# SPDX-License-Identifier: MIT
# Folders and files where writing fails, for the tests of tools that must leave a target as
# it was. Source it from bash; each helper prints nothing and returns 1 when it cannot be
# made here (not root), so the caller can say what it skipped.

# small_folder DIR: mounts a small tmpfs at DIR.
small_folder() {
    [ "$(id -u)" -eq 0 ] || return 1
    mkdir -p "$1" && mount -t tmpfs -o size=256k tmpfs "$1" 2>/dev/null
}

# fill_folder DIR: fills it to the last byte with a file named filler.
fill_folder() { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null; }

# release_folder DIR: undoes small_folder.
release_folder() { umount "$1" 2>/dev/null; }

# full_device PATH: a device node like /dev/full (every write fails with ENOSPC), made in a
# scratch folder, so a tool that wrongly deletes its target harms nothing.
full_device() {
    [ "$(id -u)" -eq 0 ] || return 1
    mknod "$1" c 1 7 2>/dev/null
}

# as_nobody COMMAND...: runs a command without root's right to write anywhere.
as_nobody() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"
    else
        "$@"
    fi
}

# only_files DIR NAME...: true when DIR holds exactly these names (no temporary left over).
only_files() {
    local dir=$1
    shift
    [ "$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort)" = \
        "$(printf '%s\n' "$@" | LC_ALL=C sort | sed '/^$/d')" ]
}
