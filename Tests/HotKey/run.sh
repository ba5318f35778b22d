#!/usr/bin/env bash
# Started by with-xvfb.sh with the test program as NOTELARK_EXE and DISPLAY set.
exec "$NOTELARK_EXE"
