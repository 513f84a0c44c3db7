#!/usr/bin/env bash
# An incremental build picks up a Q_OBJECT header added after the first build: a library made
# with hek_add_library, built once, gets a second class with signals; the next build must hold
# its moc output (the signal's symbol is defined in the library).
# Usage: autogen_new_header.sh <source dir> <scratch dir>
set -euo pipefail
src=$1
work=$2
rm -rf "$work"
mkdir -p "$work/proj/lib"
cat > "$work/proj/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(autogen_probe CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core)
include($src/cmake/hek.cmake)
add_subdirectory(lib)
CMAKE
echo 'hek_add_library(probe DEPS Qt6::Core)' > "$work/proj/lib/CMakeLists.txt"
class() {
    cat > "$work/proj/lib/$1.h" <<H
#pragma once
#include <QObject>
class $2 : public QObject
{
    Q_OBJECT
signals:
    void poked();
};
H
    printf '#include "lib/%s.h"\nvoid poke_%s(%s* p) { emit p->poked(); }\n' "$1" "$2" "$2" > "$work/proj/lib/$1.cpp"
}
class first First
cmake -S "$work/proj" -B "$work/build" -G Ninja >/dev/null 2>&1
cmake --build "$work/build" >/dev/null 2>&1
class second Second
cmake --build "$work/build" >/dev/null 2>&1
symbols=$(nm -C "$work/build/lib/libhek_probe.a")
for c in First Second; do
    if ! grep -q "$c::poked()" <<<"$(grep ' T ' <<<"$symbols")"; then
        echo "no moc output for the class $c after an incremental build" >&2
        exit 1
    fi
done
rm -rf "$work"
echo ok
