#!/bin/sh
# Stands in for the host application: it leaves a mark in the home folder it was started with.
echo launched > "$HOME/host-launched"
