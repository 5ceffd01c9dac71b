; prtest: a DOS program of the tests that prints every byte value, 00h to FFh in order, by each
; route its tail names, one after another. Each word of the tail is a route, a letter and for
; some a name after a colon:
;   O:NAME  open (3Dh) and write (40h)      C:NAME  create (3Ch)     N:NAME  create new (5Bh)
;   X:NAME  extended open (6Ch)             D:NAME  open, duplicate (45h), close the first,
;                                                   write the duplicate
;   F:NAME  FCB open (0Fh), 256-byte records, sequential write (15h)
;   R:NAME  FCB create (16h), 1-byte records, random block write (28h) of 256
;   4       the predefined printer handle   3       the predefined AUX handle
;   5       function 05h, byte by byte      A       function 04h, byte by byte
;   7       int 17h 00h on LPT1, after 01h and 02h answered a ready printer; 8 the same on LPT2
;   S       int 14h 01h on COM1             U       COM1's UART itself (3F8h)
;   Q       writes to STATUS.OUT: int 11h, the BIOS's three printer ports (40:08h) and the
;           status int 17h 02h gives for each (AH), 11 bytes
;   K       ends through int 23h, as a Ctrl-C does
;   P       waits three seconds (the timer's ticks)
;   E       a DOS call DOSBox 0.74 cannot take (3307h): it ends with "Exit to error"
;   *       the next route 256 times (64 KB)
;   V       writes its environment block, up to the closing zero, to ENV.OUT
; Exit code 0, or 10 plus the number (from 1) of the route that failed.
        cpu     8086
%include "dos_lib.inc"
        org     100h

start:  mov     word [repeat], 1
        mov     di, bytes
        xor     al, al
.fill:  stosb
        inc     al
        jnz     .fill
        mov     si, 81h
        mov     byte [route], 0
next:   lodsb
        cmp     al, ' '
        je      next
        cmp     al, 0Dh
        je      done
        inc     byte [route]
        mov     [code], al
        ; the name after a colon, up to a blank or the end
        mov     di, name
        cmp     byte [si], ':'
        jne     .named
        inc     si
.copy:  lodsb
        cmp     al, ' '
        je      .end
        cmp     al, 0Dh
        je      .end
        stosb
        jmp     .copy
.end:   dec     si
.named: mov     byte [di], 0
        cmp     byte [code], '*'
        jne     .once
        mov     word [repeat], 256
        jmp     next
.once:  push    si
.again: call    do_route
        jc      .failed
        dec     word [repeat]
        jnz     .again
        mov     word [repeat], 1
        pop     si
        jmp     next
.failed:
        pop     si
        jmp     failed
done:   mov     ax, 4C00h
        int     21h
failed: mov     al, [route]
        add     al, 10
        mov     ah, 4Ch
        int     21h

do_route:
        mov     al, [code]
        mov     bx, routes
.find:  cmp     byte [bx], 0
        je      .bad
        cmp     [bx], al
        je      .go
        add     bx, 3
        jmp     .find
.go:    jmp     [bx + 1]
.bad:   stc
        ret

routes: db      'O'
        dw      r_open
        db      'C'
        dw      r_create
        db      'N'
        dw      r_create_new
        db      'X'
        dw      r_ext_open
        db      'D'
        dw      r_dup
        db      'F'
        dw      r_fcb_seq
        db      'R'
        dw      r_fcb_block
        db      '4'
        dw      r_handle4
        db      '3'
        dw      r_handle3
        db      '5'
        dw      r_05
        db      'A'
        dw      r_04
        db      '7'
        dw      r_17_lpt1
        db      '8'
        dw      r_17_lpt2
        db      'S'
        dw      r_14
        db      'U'
        dw      r_uart
        db      'Q'
        dw      r_status
        db      'K'
        dw      r_break
        db      'P'
        dw      r_pause
        db      'V'
        dw      r_environment
        db      'E'
        dw      r_illegal
        db      0

; Writes the 256 bytes to handle BX and closes it; CF on failure.
write_close:
        mov     ah, 40h
        mov     cx, 256
        mov     dx, bytes
        int     21h
        jc      .done
        cmp     ax, 256
        jne     .short
        mov     ah, 3Eh
        int     21h
.done:  ret
.short: stc
        ret

r_open: mov     dx, name
        mov     ax, 3D01h
        int     21h
        jc      .done
        mov     bx, ax
        call    write_close
.done:  ret

r_create:
        mov     ah, 3Ch
create: mov     dx, name
        xor     cx, cx
        int     21h
        jc      .done
        mov     bx, ax
        call    write_close
.done:  ret

r_create_new:
        mov     ah, 5Bh
        jmp     create

r_ext_open:
        mov     ax, 6C00h
        mov     bx, 1
        xor     cx, cx
        mov     dx, 1
        mov     si, name
        int     21h
        jc      .done
        mov     bx, ax
        call    write_close
.done:  ret

r_dup:  mov     dx, name
        mov     ax, 3D01h
        int     21h
        jc      .done
        mov     bx, ax
        push    bx
        mov     ah, 45h
        int     21h
        pop     bx
        jc      .done
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     bx
        call    write_close
.done:  ret

; The FCB for name, parsed as the shell would.
parse_fcb:
        mov     si, name
        mov     di, fcb
        mov     ax, 2900h
        int     21h
        mov     dx, bytes
        mov     ah, 1Ah
        int     21h
        mov     dx, fcb
        ret

r_fcb_seq:
        call    parse_fcb
        mov     ah, 0Fh
        int     21h
        or      al, al
        jnz     fcb_failed
        mov     word [fcb + 0Eh], 256
        mov     word [fcb + 20h], 0
        mov     ah, 15h
        int     21h
        or      al, al
        jnz     fcb_failed
        mov     ah, 10h
        int     21h
        clc
        ret
fcb_failed:
        stc
        ret

r_fcb_block:
        call    parse_fcb
        mov     ah, 16h
        int     21h
        or      al, al
        jnz     fcb_failed
        mov     word [fcb + 0Eh], 1
        mov     word [fcb + 21h], 0
        mov     word [fcb + 23h], 0
        mov     cx, 256
        mov     ah, 28h
        int     21h
        or      al, al
        jnz     fcb_failed
        mov     ah, 10h
        int     21h
        clc
        ret

r_handle4:
        mov     bx, 4
        jmp     write_only
r_handle3:
        mov     bx, 3
write_only:
        mov     ah, 40h
        mov     cx, 256
        mov     dx, bytes
        int     21h
        jc      .done
        cmp     ax, 256
        je      .done
        stc
.done:  ret

r_05:   mov     si, bytes
        mov     cx, 256
.byte:  lodsb
        mov     dl, al
        mov     ah, 05h
        int     21h
        loop    .byte
        clc
        ret

r_04:   mov     si, bytes
        mov     cx, 256
.byte:  lodsb
        mov     dl, al
        mov     ah, 04h
        int     21h
        loop    .byte
        clc
        ret

r_17_lpt1:
        xor     dx, dx
        jmp     int17
r_17_lpt2:
        mov     dx, 1
int17:  mov     ah, 01h
        int     17h
        cmp     ah, 90h
        jne     .bad
        mov     ah, 02h
        int     17h
        cmp     ah, 90h
        jne     .bad
        mov     si, bytes
        mov     cx, 256
.byte:  lodsb
        mov     ah, 0
        int     17h
        test    ah, 29h                         ; time-out, I/O error, out of paper
        jnz     .bad
        loop    .byte
        clc
        ret
.bad:   stc
        ret

r_14:   mov     ax, 00E3h                       ; 9600 baud, 8 bits, no parity, 1 stop bit
        xor     dx, dx
        int     14h
        mov     si, bytes
        mov     cx, 256
.byte:  lodsb
        mov     ah, 01h
        xor     dx, dx
        int     14h
        test    ah, 80h
        jnz     .bad
        loop    .byte
        clc
        ret
.bad:   stc
        ret

r_uart: mov     si, bytes
        mov     cx, 256
.byte:  mov     dx, 3FDh
.wait:  in      al, dx
        test    al, 20h                         ; the holding register is empty
        jz      .wait
        lodsb
        mov     dx, 3F8h
        out     dx, al
        loop    .byte
        clc
        ret

r_status:
        mov     di, status
        int     11h
        stosw
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     si, 8
        movsw
        movsw
        movsw
        pop     ds
        xor     dx, dx
.port:  mov     ah, 02h
        int     17h
        mov     al, ah
        stosb
        inc     dx
        cmp     dx, 3
        jb      .port
        mov     [di], byte 0
        mov     dx, status_name
        mov     si, status
        mov     cx, 11
        jmp     write_file

r_break:
        int     23h
        stc                                     ; still here: it did not end the program
        ret

r_illegal:
        mov     ax, 3307h
        int     21h
        stc                                     ; still here: DOSBox took it
        ret

r_pause:
        call    bios_ticks
        mov     bx, ax
.wait:  sti
        hlt
        call    bios_ticks
        sub     ax, bx
        cmp     ax, 55
        jb      .wait
        clc
        ret

r_environment:
        mov     dx, env_name
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .done
        mov     bx, ax
        call    env_length
        mov     cx, si
        push    ds
        mov     ds, [2Ch]
        xor     dx, dx
        mov     ah, 40h
        int     21h
        pop     ds
        mov     ah, 3Eh
        int     21h
.done:  ret

        dos_routines

status_name:    db      "STATUS.OUT", 0
env_name:       db      "ENV.OUT", 0

        section .bss
route:  resb    1
repeat: resw    1
code:   resb    1
name:   resb    128
fcb:    resb    40
status: resb    16
bytes:  resb    256
