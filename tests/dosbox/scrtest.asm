; scrtest: a DOS program of the tests that draws and reads keys as DOS programs do, for QX.EXE's
; screen in the operator's terminal. The tail's first word says what it does:
;   K0 N, K1 N  reads N keys by int 16h 00h or 10h, K7 N, K8 N by int 21h 07h or 08h (an
;               extended key is 0 and its scan code there, two reads); shows each key's word in
;               hex as it comes and writes them all to KEYS.OUT (a word each) at the end
;   R SEED N    after a key, rounds of a random screen: all 256 attributes on all 256
;               characters, then N random changes by B800h writes and int 10h 02h, 06h, 09h
;               and 0Eh; writes the round's number, the cursor (column, row from 0) and the
;               page's 4000 bytes to SCREEN.OUT, then waits for a key: "r" another round,
;               anything else ends
;   G           text, a key; graphics (mode 12h), a key; text again, a key
;   L           fills every row with a letter of its own, writes a line on the bottom one and
;               ends at once
;   E           echoes each key's character in the top left cell until Esc
;   F           fills the whole screen with each key's character until Esc
;
; An MZ program (runqx starts only those as QX.EXE) laid out as a .COM file is: its code and
; data start at 100h in the segment of its PSP, which the header's CS and SS of -10h paragraphs
; (relative to the image, which DOS loads 100h bytes after the PSP) make current.
        cpu     8086
%include "dos_lib.inc"

        section header progbits start=0
        ; A 64 KB segment; SS and CS the PSP's segment.
        mz_header 1000h, 1000h, 0FFF0h, 0FFFEh, 0FFF0h

        section image progbits follows=header vstart=100h

start:  mov     si, 81h
        call    skip_blanks
        lodsb
        cmp     al, 'K'
        je      keys
        cmp     al, 'R'
        je      random
        cmp     al, 'G'
        je      graphics
        cmp     al, 'L'
        je      last
        cmp     al, 'E'
        je      echo
        cmp     al, 'F'
        je      full
        mov     ax, 4C01h
        int     21h

; ---- K: keys by the route the digit names.
keys:   lodsb
        mov     [route], al
        call    number
        mov     [count], ax
        mov     di, words
.next:  mov     ax, di
        sub     ax, words
        shr     ax, 1
        cmp     ax, [count]
        jae     .done
        call    read_key
        stosw
        push    ax
        mov     al, ah
        call    show_hex
        pop     ax
        call    show_hex
        mov     al, ' '
        call    show_char
        jmp     .next
.done:  mov     dx, keys_name
        mov     cx, di
        sub     cx, words
        mov     si, words
        call    write_file
        mov     ax, 4C00h
        int     21h

; The next key's word by the route in [route].
read_key:
        mov     al, [route]
        cmp     al, '0'
        jne     .enhanced
        mov     ah, 00h
        int     16h
        ret
.enhanced:
        cmp     al, '1'
        jne     .dos
        mov     ah, 10h
        int     16h
        ret
.dos:   mov     ah, 07h
        cmp     byte [route], '7'
        je      .call
        mov     ah, 08h
.call:  push    ax
        int     21h
        xor     ah, ah
        pop     bx
        or      al, al
        jnz     .got
        mov     ah, bh
        int     21h
        mov     ah, al
        xor     al, al
.got:   ret

; ---- R: random screens.
random: call    number
        mov     [seed], ax
        call    number
        mov     [count], ax
        call    wait_key
        mov     ax, 0B800h
        mov     es, ax
        ; All 256 characters, each in the attribute of its own number: rows 5-20, columns 33-48.
        xor     bx, bx
.grid:  mov     al, bl
        mov     cl, 4
        shr     al, cl
        add     al, 4
        mov     ah, 160
        mul     ah
        mov     di, ax
        mov     al, bl
        and     al, 15
        add     al, 32
        xor     ah, ah
        shl     ax, 1
        add     di, ax
        mov     al, bl
        mov     ah, bl
        stosw
        inc     bl
        jnz     .grid
.round: inc     byte [round]
        mov     cx, [count]
.change:
        push    cx
        call    rand
        and     ax, 3
        shl     ax, 1
        mov     bx, ax
        call    [changes + bx]
        pop     cx
        loop    .change
        call    rand
        call    place_cursor
        ; SCREEN.OUT: the round, the cursor, the page.
        mov     ah, 03h
        xor     bh, bh
        int     10h
        mov     al, [round]
        mov     [dump], al
        mov     [dump + 1], dl
        mov     [dump + 2], dh
        push    ds
        mov     ax, 0B800h
        mov     ds, ax
        xor     si, si
        push    cs
        pop     es
        mov     di, dump + 3
        mov     cx, 2000
        rep     movsw
        pop     ds
        mov     dx, screen_name
        mov     si, dump
        mov     cx, 4003
        call    write_file
        mov     ax, 0B800h
        mov     es, ax
        mov     ah, 00h
        int     16h
        cmp     al, 'r'
        je      .round
        mov     ax, 4C00h
        int     21h

changes:        dw      poke, put_chars, scroll, teletype

; A cell written straight into video memory.
poke:   call    rand
        xor     dx, dx
        mov     cx, 2000
        div     cx
        mov     di, dx
        shl     di, 1
        call    rand
        stosw
        ret

; int 10h 09h: a character and attribute, 1 to 8 times, from a random place.
put_chars:
        call    rand
        call    place_cursor
        call    rand
        mov     bl, ah
        mov     cx, ax
        and     cx, 7
        inc     cx
        mov     ah, 09h
        xor     bh, bh
        int     10h
        ret

; int 10h 06h: a window scrolled up 1 to 3 rows, blanks in a random attribute.
scroll: call    rand
        mov     cx, ax
        xor     dx, dx
        and     ch, 15                          ; top row 0-15
        and     cl, 63                          ; left column 0-63
        mov     dh, ch
        add     dh, 8
        mov     dl, cl
        add     dl, 15
        push    dx
        push    cx
        call    rand
        pop     cx
        pop     dx
        mov     bh, ah
        and     al, 3
        jnz     .lines
        inc     al
.lines: mov     ah, 06h
        int     10h
        ret

; int 10h 0Eh: a printable character at a random place, written as DOS writes at the cursor.
teletype:
        call    rand
        call    place_cursor
        call    rand
        xor     ah, ah
        mov     cl, 95
        div     cl
        mov     al, ah
        add     al, 32
        mov     ah, 0Eh
        xor     bh, bh
        int     10h
        ret

; The cursor to the column AL mod 80, row AH mod 25.
place_cursor:
        push    ax
        xor     ah, ah
        mov     cl, 80
        div     cl
        mov     dl, ah
        pop     ax
        mov     al, ah
        xor     ah, ah
        mov     cl, 25
        div     cl
        mov     dh, ah
        mov     ah, 02h
        xor     bh, bh
        int     10h
        ret

; The next number of the seed's series in AX.
rand:   mov     ax, [seed]
        mov     dx, 25173
        mul     dx
        add     ax, 13849
        mov     [seed], ax
        xchg    al, ah                          ; the better bits low
        ret

; ---- G: graphics between two text screens.
graphics:
        mov     dx, before
        call    say
        call    wait_key
        mov     ax, 0012h
        int     10h
        call    wait_key
        mov     ax, 0003h
        int     10h
        mov     dx, after
        call    say
        call    wait_key
        mov     ax, 4C00h
        int     21h

; ---- L: every row its own, then the end at once.
last:   mov     ax, 0B800h
        mov     es, ax
        xor     di, di
        mov     bl, 'A'
.row:   mov     cx, 80
        mov     al, bl
        mov     ah, 1Eh
        rep     stosw
        inc     bl
        cmp     bl, 'A' + 25
        jb      .row
        mov     ah, 02h                         ; the bottom row
        xor     bh, bh
        mov     dx, 1800h
        int     10h
        mov     dx, last_words
        call    say
        mov     ax, 4C00h
        int     21h

; ---- E: each key's character in the top left cell.
echo:   mov     ax, 0B800h
        mov     es, ax
.key:   call    wait_key
        cmp     al, 1Bh
        je      .done
        mov     ah, 07h
        mov     [es:0], ax
        jmp     .key
.done:  mov     ax, 4C00h
        int     21h

; ---- F: the whole screen in each key's character.
full:   mov     ax, 0B800h
        mov     es, ax
.key:   call    wait_key
        cmp     al, 1Bh
        je      .done
        inc     byte [round]
        mov     ah, [round]
        and     ah, 7Fh
        xor     di, di
        mov     cx, 2000
        rep     stosw
        jmp     .key
.done:  mov     ax, 4C00h
        int     21h

; ---- Helpers.
wait_key:
        mov     ah, 00h
        int     16h
        ret

skip_blanks:
        cmp     byte [si], ' '
        jne     .done
        inc     si
        jmp     skip_blanks
.done:  ret

; A decimal number from the tail at SI (after blanks) in AX.
number: call    skip_blanks
        xor     bx, bx
.digit: mov     al, [si]
        sub     al, '0'
        cmp     al, 9
        ja      .done
        inc     si
        xor     ah, ah
        push    ax
        mov     ax, 10
        mul     bx
        pop     bx
        add     bx, ax
        jmp     .digit
.done:  mov     ax, bx
        ret

; AL in two hex digits at the cursor.
show_hex:
        push    ax
        mov     cl, 4
        shr     al, cl
        call    .digit
        pop     ax
.digit: and     al, 15
        add     al, '0'
        cmp     al, '9'
        jbe     show_char
        add     al, 7
show_char:
        mov     ah, 0Eh
        xor     bh, bh
        int     10h
        ret

        dos_routines

keys_name:      db      "KEYS.OUT", 0
screen_name:    db      "SCREEN.OUT", 0
before:         db      "Text before graphics.$"
after:          db      "Text after graphics.$"
last_words:     db      "The last words.$"
route:          db      0
round:          db      0
count:          dw      0
seed:           dw      0
words:          times   256 dw 0
dump:           times   4003 db 0
image_size      equ     $ - $$
file_size       equ     32 + image_size
