#!/bin/sh
# Runs a test with configuration, cache, data, state and runtime folders of
# its own (XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME, XDG_STATE_HOME,
# XDG_RUNTIME_DIR), made
# afresh under FOLDER for each run: nothing the test or the program does
# reaches the user's folders, and nothing an earlier run left reaches it.
#   private-folders.sh FOLDER COMMAND [ARGUMENT...]
set -eu
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder/config" "$folder/cache" "$folder/data" "$folder/state"
# The runtime folder is the user's alone, or Qt refuses it.
mkdir -m 700 "$folder/runtime"
XDG_CONFIG_HOME=$folder/config
XDG_CACHE_HOME=$folder/cache
XDG_DATA_HOME=$folder/data
XDG_STATE_HOME=$folder/state
XDG_RUNTIME_DIR=$folder/runtime
export XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
exec "$@"
