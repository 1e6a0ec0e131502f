#!/bin/bash
# SPDX-License-Identifier: MIT
# tavro.exe imports Windows' own DLLs and nothing else: it runs on a Windows with nothing added.
# Usage: imports.sh <tavro.exe> <objdump>
set -eu
exe=$1
objdump=$2
imports=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort)
[ -n "$imports" ] || { echo "imports: FAIL: $exe names no DLL" >&2; exit 1; }
others=$(grep -vxE 'KERNEL32\.DLL|USER32\.DLL|GDI32\.DLL|WINMM\.DLL|MSVCRT\.DLL|(API-MS-WIN-CRT-[A-Z0-9-]+|UCRTBASE)\.DLL' <<<"$imports" || true)
[ -z "$others" ] || { echo "imports: FAIL: $exe also needs: $others" >&2; exit 1; }
echo "imports: $(tr '\n' ' ' <<<"$imports")"
