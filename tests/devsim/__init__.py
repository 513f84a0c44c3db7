"""Loopback device simulator for the head-end control program's tests.

Speaks the device link (framed short and long packets, the basic protocol and the V1
session) on UDP and TCP, so the program's device code can be tested end to end without
hardware. One module per device family; `python3 -m devsim --help` for the command line.
"""
