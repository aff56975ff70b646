# Sourced by scripts/windows once the libraries are prepared: builds the
# program and its tests for Windows, runs them under Wine on a virtual X
# display, and packs the ZIP. Uses RAIZ, PREFIJO, BUILD_WIN, TOOLCHAIN,
# TRIPLE and JOBS from scripts/windows.

# Z:\ is the Linux root in every Wine prefix.
ruta_wine() { printf 'Z:%s' "${1//\//\\}"; }

# The folders Windows looks in for the DLLs of a program built here: Qt's,
# the libraries', the compiler's runtime.
carpetas_dll() {
  local runtime
  runtime="$(dirname "$("$TRIPLE-g++-posix" -print-file-name=libstdc++-6.dll)")"
  printf '%s\n' "$PREFIJO/qt/bin" "$PREFIJO/bin" "$runtime" "/usr/$TRIPLE/lib"
}

compilar_windows() {
  paso "Compilación para Windows (MinGW-w64) en $BUILD_WIN"
  local inicio=$SECONDS
  cmake -S "$RAIZ" -B "$BUILD_WIN" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DTARVIX_WIN_PREFIX="$PREFIJO" \
    -DCMAKE_PREFIX_PATH="$PREFIJO/qt;$PREFIJO" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DTARVIX_WERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$RAIZ/scripts/wine-ejecutar" \
    -DCMAKE_INSTALL_PREFIX="$BUILD_WIN/instalado" >/dev/null
  cmake --build "$BUILD_WIN" -j"$JOBS"
  echo "Compilación para Windows: $(( SECONDS - inicio )) s"
}

# A Wine prefix of the project's own (never the user's ~/.wine), an X
# display of its own, and the folders of the DLLs for every program.
entorno_wine() {
  export WINEPREFIX="${WINEPREFIX_TARVIX:-$BUILD_WIN/wine}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  local rutas=() d
  while IFS= read -r d; do rutas+=("$(ruta_wine "$d")"); done < <(carpetas_dll)
  WINEPATH="$(IFS=';'; echo "${rutas[*]}")"
  export WINEPATH
  if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    local n=97
    while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    trap 'kill $XVFB_PID 2>/dev/null; wineserver -k 2>/dev/null || true' EXIT
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    paso "Prefijo de Wine nuevo en $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # Wine's own desktop manages the windows (activation, focus) as
    # Windows does, with no window manager on the X display.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 /f >/dev/null 2>&1
    wineserver -w
  fi
}

probar_windows() {
  entorno_wine
  paso "Pruebas bajo Wine $(wine --version 2>/dev/null) (plataforma windows de Qt, pantalla $DISPLAY)"
  local inicio=$SECONDS
  # Wine's odbc32 hands ODBC calls to the machine's unixODBC and its
  # FreeTDS driver: a Windows program reaches the scripted servers and the
  # TDS front that way (login, statements, answers). The suites that keep
  # links between operations (tst_odbc_tds, the screen tests' runs over the
  # front) are left out here: the kept-link check of Windows looks for the
  # link's connection among the process's own rows of the TCP table, and
  # Wine 8's table names no process (every owner reads 0), so no kept link
  # is ever found down there (a reuse of a link the server dropped then
  # waits for ever).
  (cd "$BUILD_WIN" && ctest --output-on-failure -j"$JOBS" --timeout 300 -E '^tst_odbc_tds$|_frente$' "$@")
  echo "Pruebas bajo Wine: $(( SECONDS - inicio )) s"
}

empaquetar_windows() {
  paso "Paquete ZIP para Windows"
  rm -rf "$BUILD_WIN/instalado"
  cmake --install "$BUILD_WIN" >/dev/null
  (cd "$BUILD_WIN" && cpack -G ZIP >/dev/null)
  local zip
  zip="$(ls "$BUILD_WIN"/TarvixWMS-*-win64.zip)"
  echo "Paquete: $zip ($(du -h "$zip" | cut -f1))"
  # No Linux path may travel to a Windows user.
  if unzip -p "$zip" | grep -a -q -E "$RAIZ|$PREFIJO|/usr/lib/x86_64-linux-gnu"; then
    echo "El paquete contiene rutas de Linux" >&2
    exit 1
  fi
  probar_paquete "$zip"
}

# Unzips the package into a fresh Wine prefix, starts the program from
# there, logs in on the demo database with the keyboard as a user would,
# opens the warehouse list and keeps a picture of it.
probar_paquete() {
  local zip="$1"
  local prefijo="$BUILD_WIN/wine-paquete"
  rm -rf "$prefijo"
  WINEPREFIX_TARVIX="$prefijo" entorno_wine
  # Only what the ZIP holds: no folder of the build machine on the path.
  unset WINEPATH
  # A user's folder whose name has an eñe and a blank.
  local destino="$prefijo/drive_c/users/Peña Prueba/TarvixWMS"
  mkdir -p "$destino"
  unzip -q "$zip" -d "$destino.zip"
  mv "$destino.zip"/*/* "$destino/" && rm -rf "$destino.zip"
  local r=0
  (cd "$destino" && "$RAIZ/scripts/windows-sesion.sh" "$BUILD_WIN/paquete-almacenes.png" wine tarvixwms.exe) || r=$?
  wineserver -k 2>/dev/null || true
  [ -f "$destino/tarvixwms-demo.db" ] || { echo "No se creó la base de demostración en $destino" >&2; r=1; }
  # The regional settings the first login wrote, read back from Wine's own
  # registry.
  local regional
  regional="$(wine reg query 'HKCU\Control Panel\International' /v sShortDate 2>/dev/null | tr -d '\r')"
  wineserver -k 2>/dev/null || true
  echo "$regional" | grep -q 'dd-MMM-yyyy' || { echo "El registro de Wine no tiene sShortDate=dd-MMM-yyyy: $regional" >&2; r=1; }
  return $r
}
