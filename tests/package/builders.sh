# builders.sh: sourced by the release and package checks that clone the
# commit checked out. Two builders that share nothing but the sources:
#   one_builder COMMAND...            umask 022, UTC, the C locale
#   another_builder HOME COMMAND...   umask 077, another time zone and locale,
#                                     and a HOME whose git settings would turn
#                                     line endings into CRLF and archive every
#                                     file writable by all, were they read
one_builder() {
    (umask 022 && env TZ=UTC LC_ALL=C LANG=C "$@")
}

another_builder() {
    local home=$1
    shift
    mkdir -p "$home"
    printf '[core]\n\tautocrlf = true\n[tar]\n\tumask = 0\n' > "$home/.gitconfig"
    (umask 077 && env HOME="$home" TZ=JST-9 LC_ALL=C.UTF-8 LANG=C.UTF-8 "$@")
}

# modes_are_standard LISTING: every entry of a `tar -tv` listing is a file of
# mode 0644, a program of 0755, a directory of 0755 or a symbolic link.
modes_are_standard() {
    local odd
    odd=$(grep -vE '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx) ' "$1" || true)
    [[ -z $odd ]] || { echo "entries of another mode:"; echo "$odd"; return 1; }
}

# clone_checked SOURCE WORK CLONE: WORK made anew, and SOURCE's checked-out
# commit cloned into WORK/CLONE. The tests that clone SOURCE check that
# commit: they name it, and the changes not committed there, which they do
# not check.
clone_checked() {
    local source=$1 work=$2 uncommitted
    rm -rf "$work"
    mkdir -p "$work"
    echo "checking commit $(git -C "$source" rev-parse HEAD)"
    uncommitted=$(git -C "$source" status --porcelain --untracked-files=no)
    [[ -z $uncommitted ]] || { echo "not checked, since not committed:"; echo "$uncommitted"; }
    git clone --quiet "$source" "$work/$3"
}
