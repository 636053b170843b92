#!/bin/sh
# SPDX-License-Identifier: MIT
# Stands in for the host application: it adds a line to a mark in the home folder it was
# started with, one line per launch.
echo launched >> "$HOME/host-launched"
