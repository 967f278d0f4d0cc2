#!/usr/bin/env bash
# scripts/cross-test, which reads what apt says of the target's packages,
# finds them alike in German and in French: the i386 build needs nothing this
# machine's archive lacks, when apt's own index of i386 packages is there.
# The languages are made by localedef from the locales package's sources into
# a private LOCPATH, so the machine's own locales are neither needed nor
# changed; each is checked to be the one apt speaks.
#   check_languages.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
rm -rf "$work"
mkdir -p "$work/locales"

# Machine-readable, in any language: the architectures of apt's package lists.
# shellcheck disable=SC2016 # apt's own fields
lists=$(LC_ALL=C apt-get indextargets --format '$(IDENTIFIER) $(ARCHITECTURE)')
grep -qx 'Packages i386' <<< "$lists" ||
    { echo "skipped: this machine's apt has no list of i386 packages (scripts/install-packages --cross adds it)"; exit 77; }

# LOCALE:WORD, the word apt's policy begins its candidate version with there.
languages=("de_DE:Installationskandidat" "fr_FR:Candidat")
for language in "${languages[@]}"; do
    locale=${language%%:*} candidate=${language#*:}
    [[ -e /usr/share/i18n/locales/$locale ]] ||
        { echo "skipped: no /usr/share/i18n/locales/$locale to make the locale from (Debian: locales)"; exit 77; }
    localedef -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2> "$work/localedef.log" ||
        { cat "$work/localedef.log"; echo "localedef cannot make $locale.UTF-8"; exit 1; }
    in_language=(env LOCPATH="$work/locales" LANG="$locale.UTF-8" LANGUAGE= LC_ALL="$locale.UTF-8")
    policy=$("${in_language[@]}" apt-cache policy libc6)
    grep -q "^  $candidate" <<< "$policy" ||
        { echo "$policy"; echo "apt does not speak $locale here: no '$candidate' line"; exit 1; }
    missing=$("${in_language[@]}" "$source/scripts/cross-test" --missing i386 | paste -sd " ")
    [[ -z $missing ]] || { echo "in $locale, scripts/cross-test says the archive lacks: $missing"; exit 1; }
    echo "in $locale.UTF-8 (apt's policy says '$candidate'): the archive has every package the i386 build needs"
done
