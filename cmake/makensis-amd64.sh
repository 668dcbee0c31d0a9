#!/bin/sh
# makensis making a 64-bit installer (Unicode, the amd64 stub). CPack hands
# makensis its extra options split at blanks, and "Target amd64-unicode" has one.
exec makensis "-XTarget amd64-unicode" "$@"
