# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the lanes that run in a Debian tree of their own: the archive as apt here knows it, a
# tree made with mmdebstrap, entered with bubblewrap, and the checkout copied into it. The trees are
# kept outside the checkout, in TREES (default ~/.cache/orbelin).

TREES=${TREES:-${XDG_CACHE_HOME:-$HOME/.cache}/orbelin}
TREE_READY=.orbelin-tree-ready
tree_options=()
tree_packages=(git ca-certificates)
tree_suites=()

# Sets tree_suites to the suites of the release named (bookworm, trixie, forky or sid) and, for the
# testing and unstable releases, tree_options so that apt accepts them: their files are signed for
# a week at a time, and where the archive here has not been refreshed since, apt would refuse them
# as expired. Their signatures are still checked.
tree_suites_of() {
  case "$1" in
    bookworm | trixie) tree_suites=("$1" "$1-updates" "$1-security") tree_options=() ;;
    forky | sid)
      tree_suites=("$1")
      tree_options=(--aptopt='Acquire::Check-Valid-Until "false"')
      ;;
    *) echo "tree: no such release: $1 (bookworm, trixie, forky or sid)" >&2; return 2 ;;
  esac
}

# The URI of this machine's index of the given suite, as apt is configured.
tree_archive_of() {
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' | awk -v suite="$1" '$1 == suite { print $2; exit }'
}

# Runs a command as root inside the tree (given first); bubblewrap options may come before --.
# pivot_root into the tree in mount, PID, IPC and UTS namespaces of its own, so that user namespaces
# work inside it as on a real system; /tmp and /dev/shm as apt's _apt user needs them.
tree_enter() {
  local root=$1
  shift
  local options=()
  while [[ $1 != -- ]]; do options+=("$1"); shift; done
  shift
  bwrap --bind "$root" / --proc /proc --dev /dev --ro-bind /sys /sys \
    --perms 1777 --tmpfs /tmp --perms 1777 --tmpfs /dev/shm --tmpfs /run \
    --unshare-pid --unshare-ipc --unshare-uts --hostname "$(basename "$root")" --die-with-parent \
    --cap-add ALL "${options[@]}" \
    -- /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 CI="${CI:-}" FUZZ_SECONDS="${FUZZ_SECONDS:-60}" "$@"
}

# As tree_enter, with the host's name service, for apt.
tree_enter_online() {
  local root=$1
  shift
  tree_enter "$root" --ro-bind /etc/resolv.conf /etc/resolv.conf "$@"
}

# Whether the tree was made whole and its packages are consistent.
tree_is_sound() {
  local root=$1
  [[ -e $root/$TREE_READY ]] && [[ -z $(tree_enter "$root" -- dpkg --audit 2>&1) ]] &&
    tree_enter "$root" -- apt-get check -qq >/dev/null 2>&1
}

# Makes the tree (given first) anew from the suites given after it, from the archives that apt
# here takes this machine's own release and its security updates from, with the packages of the
# array tree_packages and the further mmdebstrap options of the array tree_options, if any.
tree_make() {
  local root=$1 suite host_codename archive security new=$1.new
  shift
  host_codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  archive=$(tree_archive_of "$host_codename")
  security=$(tree_archive_of "$host_codename-security")
  [[ -n $archive ]] || { echo "tree: apt here has no index of $host_codename to take the archive from" >&2; return 1; }
  local sources=()
  for suite in "$@"; do
    if [[ $suite == *-security ]]; then
      [[ -z $security ]] || sources+=("deb $security $suite main")
    else
      sources+=("deb $archive $suite main")
    fi
  done

  echo "tree: making $1 in $root"
  rm -rf "$new" "$root"
  mkdir -p "$(dirname "$root")"
  local start=$SECONDS
  local include
  include=$(IFS=,; echo "${tree_packages[*]}")
  mmdebstrap --quiet --variant=apt --include="$include" "${tree_options[@]}" "$1" "$new" \
    "${sources[@]}"
  touch "$new/etc/resolv.conf" "$new/$TREE_READY"
  mv "$new" "$root"
  echo "tree: $1 took $((SECONDS - start)) s"
}

# The checkout's files, as git sees them (tracked and untracked, not ignored), and .git, into the
# tree's /orbelin, whose build folders stay. A file whose content changed is copied anew, at the time
# of the copy, so that the tree's build sees that it changed even where it was built after the
# checkout's change; a file that is the same keeps its time, so that the build stays incremental.
tree_copy_checkout() {
  local dest=$1/orbelin incoming=$1/.orbelin-incoming file
  rm -rf "$incoming"
  mkdir -p "$incoming" "$dest"
  git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$incoming"
  while IFS= read -r -d '' file; do
    cmp -s "$incoming/$file" "$dest/$file" && continue
    mkdir -p "$(dirname "$dest/$file")"
    cp --preserve=mode "$incoming/$file" "$dest/$file"
  done < <(cd "$incoming" && find . -type f -print0)
  while IFS= read -r -d '' file; do
    [[ -e $incoming/$file ]] || rm -f "$dest/$file"
  done < <(cd "$dest" && find . \( -path ./.git -o -path './build*' \) -prune -o -type f -print0)
  rm -rf "$dest/.git" "$incoming"
  cp -a .git "$dest/.git"
}
