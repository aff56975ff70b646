#!/usr/bin/env bash
# A user's first minutes, by keyboard, on the program already starting on
# the X display $DISPLAY: waits for the login window, logs in on the demo
# database as admin, opens "Almacenes" from the menu's search box, and keeps
# a picture of the warehouse list in the file given.
#
#   scripts/windows-sesion.sh picture.png
#
# Fails, keeping a picture of the screen at that moment beside the file
# given, when a window does not show within its time.
set -euo pipefail
SALIDA="$1"
ESPERA="${TARVIX_SESION_ESPERA:-120}"

foto() { import -window root "$1" 2>/dev/null || xwd -root -silent | convert xwd:- "$1"; }

esperar_ventana() {
  local nombre="$1" i id
  for i in $(seq $((ESPERA * 2))); do
    id="$(xdotool search --onlyvisible --name "$nombre" 2>/dev/null | tail -1 || true)"
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.5
  done
  foto "${SALIDA%.png}-fallo.png"
  echo "No apareció la ventana \"$nombre\" en $ESPERA s (pantalla en ${SALIDA%.png}-fallo.png)" >&2
  return 1
}

teclas() { xdotool key --clearmodifiers --delay 120 "$@"; }
escribir() { xdotool type --clearmodifiers --delay 60 "$1"; }

login="$(esperar_ventana 'Version:')"
xdotool windowactivate --sync "$login" 2>/dev/null || xdotool windowfocus --sync "$login"
sleep 1
escribir admin
teclas Tab
escribir admin123
# The company box, then "Ingresar".
teclas Tab Tab space

menu="$(esperar_ventana '^Tarvix WMS ®$')"
xdotool windowactivate --sync "$menu" 2>/dev/null || xdotool windowfocus --sync "$menu"
sleep 1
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
