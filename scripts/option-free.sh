# Sourced by the scripts that run MARQUIL on command lines of their own.
#
# MARQUIL looks for "/F" and "/D" anywhere in its command line, its own path
# included, so a checkout under a directory whose name starts with d or f
# (/home/fred, say) would turn a mode on. These scripts run a copy under
# /tmp instead, by a relative path, with relative file names.

# option_free_copy NAME FILE...: copies the files into a new directory
# /tmp/NAME.XXXXXX and prints its path. The caller removes it.
option_free_copy() {
  local dir
  dir=$(mktemp -d "/tmp/$1.XXXXXX")
  shift
  cp "$@" "$dir/"
  echo "$dir"
}
