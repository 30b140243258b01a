# Sourced by the scripts that run MARQUIL.
#
# MARQUIL looks for "/F" and "/D", in either case, anywhere in its command
# line, and the command line begins with the program's own path: on Linux
# the path of its file as the system records it for the process
# (/proc/self/exe, absolute, with every symbolic link resolved), whatever
# name the shell started it by. So a build under ~/Downloads or /home/fred
# turns a mode on however it is started: by its path, through a link, or
# by its name from the PATH. These scripts run a copy in a new folder under
# /tmp instead, with relative file names.

# option_free_copy NAME PROGRAM [FILE...]: copies MARQUIL's PROGRAM (marquil
# or marq286) and the files into a new folder NAME.XXXXXX and prints its
# path; the caller removes it. The folder is under /tmp, or under /var/tmp
# where /tmp will not do: where its real path holds "/D" or "/F" (/tmp a
# link to /data/tmp, say), or the copy does not run there (a file system
# mounted noexec). Fails, with a line on standard error, when neither will.
option_free_copy() {
  local name=$1 base dir real
  shift
  for base in /tmp /var/tmp; do
    dir=$(mktemp -d "$base/$name.XXXXXX" 2>/dev/null) || continue
    real=$(realpath "$dir")
    real=${real^^}
    if [[ $real != */D* && $real != */F* ]] && cp "$@" "$dir/" &&
      "$dir/$(basename "$1")" --version </dev/null >/dev/null 2>&1; then
      echo "$dir"
      return 0
    fi
    rm -rf "$dir"
  done
  echo "$0: found no folder under /tmp or /var/tmp whose path is free of /D and /F and where $(basename "$1") runs" >&2
  return 1
}
