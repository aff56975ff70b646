#!/usr/bin/env bash
# A user's first minutes, by keyboard, on the X display $DISPLAY: starts the
# program with the command given, waits for the login window, logs in on
# the demo database as admin, opens "Almacenes" from the menu's search box,
# lists the warehouses and keeps a picture of the list in the file given.
#
#   scripts/windows-sesion.sh picture.png command [arguments...]
#
# On Windows the first login of a user whose regional settings differ from
# the program's rewrites them, says so ("Internacional") and ends the
# program, which is started again as a user would. Fails, keeping a picture
# of the screen at that moment beside the file given, when a window does
# not show within its time.
set -euo pipefail
SALIDA="$1"
shift
ESPERA="${TARVIX_SESION_ESPERA:-120}"

foto() { import -window root "$1" 2>/dev/null || xwd -root -silent | convert xwd:- "$1"; }

# The id of the visible window whose title matches, within the time given.
buscar_ventana() {
  local nombre="$1" segundos="$2" i id
  for i in $(seq $((segundos * 2))); do
    id="$(xdotool search --onlyvisible --name "$nombre" 2>/dev/null | tail -1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.5
  done
  return 1
}

esperar_ventana() {
  buscar_ventana "$1" "$ESPERA" && return 0
  foto "${SALIDA%.png}-fallo.png"
  echo "No apareció la ventana \"$1\" en $ESPERA s (pantalla en ${SALIDA%.png}-fallo.png)" >&2
  return 1
}

activar() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; sleep 1; }
teclas() { xdotool key --clearmodifiers --delay 120 "$@"; }
escribir() { xdotool type --clearmodifiers --delay 60 "$1"; }

ingresar() {
  local login
  login="$(esperar_ventana 'Version:')"
  activar "$login"
  escribir admin
  teclas Tab
  escribir admin123
  # The company box, then "Ingresar".
  teclas Tab Tab space
}

"$@" &
PROGRAMA=$!
ingresar
# The menu, or the one notice that the regional settings were rewritten.
for i in $(seq "$ESPERA"); do
  if aviso="$(buscar_ventana '^Internacional$' 1)"; then
    echo "Primer ingreso: se reconfiguraron las opciones regionales; el programa se abre de nuevo"
    activar "$aviso"
    teclas Return
    wait "$PROGRAMA" || true
    "$@" &
    PROGRAMA=$!
    ingresar
    break
  fi
  if buscar_ventana '^Tarvix WMS ®$' 1 >/dev/null; then break; fi
done

menu="$(esperar_ventana '^Tarvix WMS ®$')"
activar "$menu"
# The search box has the focus: the option is searched, then opened from
# the options list with Enter.
escribir Almacenes
teclas Return
sleep 1
teclas Tab Tab Home Return

esperar_ventana 'Almacenes' >/dev/null
sleep 1
# Enter in its search box lists every warehouse.
teclas Return
sleep 2
foto "$SALIDA"
echo "Lista de almacenes abierta: $SALIDA"
kill "$PROGRAMA" 2>/dev/null || true
