# Sourced by scripts/run and scripts/test: installs the Debian packages the
# project needs when they are missing (as root), or prints the apt-get line.
PAQUETES_BASE="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libsqlite3-dev sqlite3 unixodbc unixodbc-dev tdsodbc libsqliteodbc \
python3 sqlfluff libxlsxwriter-dev libzint-dev zbar-tools python3-openpyxl poppler-utils \
qt6-translations-l10n g++-mingw-w64-x86-64-posix ccache"
PAQUETES_EXTRA="${PAQUETES_EXTRA:-}"

instalar_dependencias() {
  local faltan=()
  local p
  for p in $PAQUETES_BASE $PAQUETES_EXTRA; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Faltan paquetes. Instálelos con:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${faltan[*]}" >&2
    exit 1
  fi
  echo "Instalando: ${faltan[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${faltan[@]}" >/dev/null
}

# The compiler cache serves every clone of the project on this machine (CI
# builds a fresh clone in another folder): paths below the clone are hashed
# relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$RAIZ}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

# compilar DIR [cmake options]: configures and builds everything, or only
# the targets named in OBJETIVOS.
compilar() {
  local dir="$1"; shift
  cmake -S "$RAIZ" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  local objetivos=()
  [ -n "${OBJETIVOS:-}" ] && read -r -a objetivos <<< "$OBJETIVOS" && objetivos=(--target "${objetivos[@]}")
  cmake --build "$dir" -j"$(nproc)" "${objetivos[@]}"
}
