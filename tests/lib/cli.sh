# SPDX-License-Identifier: MIT
# Counting failures and checking exit codes, for the tests that run a tool as a user would.
# Source it from bash; expect_exit runs "$tool" and leaves its output in "$work/out" and
# "$work/err", so the caller sets tool and work first.

failures=0

# fail WHAT...: reports a failed check and counts it; the caller exits non-zero at the end.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_exit EXPECTED-CODE WHAT ARGS...: runs the tool with ARGS and checks its exit code.
expect_exit() {
    local want=$1 what=$2
    shift 2
    "$tool" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$what: exit $got, wanted $want ($(head -c 300 "$work/err"))"
}

# capped ARGS...: runs "$tool" with ARGS in about 1 GB of memory and 20 s at the most, so
# that a read without a bound fails fast instead of filling the machine. A sanitized build,
# whose shadow memory reserves terabytes of address space, has the time limit only.
capped() {
    if grep -qa AddressSanitizer "$tool"; then
        timeout 20 "$tool" "$@"
    else
        (ulimit -v 1000000 && exec timeout 20 "$tool" "$@")
    fi
}
