#Requires AutoHotkey v2.0
; flick on Windows hotkeys, with AutoHotkey v2.
;
; Change the one line below to where flick.exe is, then run this script
; (double-click it, or put a shortcut to it in the Startup folder to have
; it at every log-on).
;
; A player started as administrator ignores messages from a flick that is
; not: run this script the same way the player runs (both elevated, or
; neither). Under Wine, AutoHotkey's hotkeys fire only while a Wine window
; has the focus.
;
; The keys are the Windows key and Alt with another key (Ctrl+Alt+arrows
; rotate the screen with some graphics drivers). Each press starts its own
; flick at once, so press one key at a time for an exact result. A held key
; repeats after Windows' repeat delay, and AutoHotkey runs its hotkey on
; each repeat, so tap the keys.

FlickPath := "C:\Tools\flick\x86\flick.exe"

; Starts flick with one command: the letter and its number, unquoted.
Flick(command) => Run('"' FlickPath '" ' command)

#!PgUp::Flick("v2")      ; volume up two steps: Windows+Alt+Page Up
#!PgDn::Flick("v-2")     ; volume down two steps: Windows+Alt+Page Down
#!p::Flick("p")          ; pause, or play again: Windows+Alt+P
#!s::Flick("s")          ; stop: Windows+Alt+S
#!e::Flick("e")          ; show or hide the equalizer: Windows+Alt+E
#!i::Flick("i")          ; the volume preset: Windows+Alt+I
#!j::Flick("j60000")     ; jump to 1:00 in the current track: Windows+Alt+J
