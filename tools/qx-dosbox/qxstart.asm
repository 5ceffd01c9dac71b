; qxstart: what qx-dosbox runs inside DOSBox. It reads QXSTART.IN from the drive it was started
; on, loads the resident programs of ours it names, makes the requested directories and drive
; current, starts the DOS program with its command tail exactly as given (no shell in between,
; so nothing in a name or the tail is ever a command) and writes the outcome to QXSTART.OUT on
; that drive.
;
; QXSTART.IN: the current drive's letter; directories "X:\PATH",0 each made current on its
; drive, ended by an empty one; the program "X:\PATH\NAME.EXE",0; the tail as the PSP holds it
; (count, characters, CR); resident programs, each "X:\NAME.COM",0 and its tail as above, ended
; by an empty name; handles to set up, each its number and a device name "NAME",0 opened in its
; place (left as it is when the open fails), ended by FFh; a byte whose bits 0-3 are the COM
; ports that print: set to 115200 baud before the program starts, drained after it ends.
; QXSTART.ENV, when there: the variables the program gets besides ours, each "NAME=value",0.
;
; A resident program ends with DOS function 31h and may hook int 2Fh: after the program ends,
; qxstart calls int 2Fh with AX=D701h, and each resident hands on what it holds (to the host,
; a port) and chains to the handler before it. Then qxstart waits, a second at most, until the
; transmitter of each COM port it drains is empty, and two timer ticks more, so that DOSBox has
; sent the last bytes before it quits.
;
; A program ended through int 23h (Ctrl-C) hangs DOSBox 0.74: qxstart's own int 23h handler,
; which the program inherits, ends it as function 4Ch would.
;
; QXSTART.OUT, three bytes: "S",0,0 just before the start; then "E",code,how after the program
; ended (DOS function 4Dh; how is 1 after Ctrl-C), or "D"/"V"/"X"/"R"/"T",error,0 when a
; directory, the drive, the start, the request or a resident program failed.
        cpu     8086
%include "dos_lib.inc"
        org     100h

start:  mov     sp, stack_top
        ; Keep only our own memory: the residents and the program get the rest.
        mov     bx, stack_top + 15
        mov     cl, 4
        shr     bx, cl
        mov     ah, 4Ah
        int     21h
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     [in_name], al
        mov     [out_name], al
        mov     [env_name], al

        mov     dx, in_name
        mov     si, request
        mov     cx, request_max
        call    read_file
        jc      bad_request

        call    read_environment
        jc      bad_request

        ; The request: drive and directories come first, but the residents load before them.
        mov     si, request
        lodsb
        mov     [drive], al
        mov     [dirs], si
.skip_dirs:
        cmp     byte [si], 0
        je      .dirs_skipped
        call    skip_string
        jmp     .skip_dirs
.dirs_skipped:
        inc     si
        mov     [program], si
        call    skip_string
        mov     [tail_at], si
        mov     [block_tail + 2], cs
        call    skip_tail
        call    load_residents
        jc      bad_resident
        call    set_up_handles
        lodsb
        mov     [drain], al
        call    set_speeds

        mov     si, [dirs]
next_dir:
        cmp     byte [si], 0
        je      dirs_done
        mov     dx, si
        mov     ah, 3Bh
        int     21h
        jc      bad_dir
        call    skip_string
        jmp     next_dir
dirs_done:
        mov     dl, [drive]
        sub     dl, 'A'
        mov     ah, 0Eh
        int     21h
        mov     ah, 19h
        int     21h
        cmp     al, dl
        jne     bad_drive

        ; The two FCBs from the tail's first two words, as the DOS shell fills them.
        mov     si, [tail_at]
        mov     [block_tail], si
        inc     si
        mov     di, fcb1
        mov     ax, 2901h
        int     21h
        mov     di, fcb2
        mov     ax, 2901h
        int     21h
        mov     [block_fcb1 + 2], cs
        mov     [block_fcb2 + 2], cs
        mov     ax, [env_segment]
        mov     [block], ax

        save_vector 23h, old_23
        push    cs
        pop     es
        set_vector 23h, on_break

        mov     byte [result], 'S'
        call    write_result
        mov     dx, [program]
        call    exec
        pushf
        push    ax
        push    ds
        lds     dx, [old_23]
        mov     ax, 2523h
        int     21h
        pop     ds
        pop     ax
        popf
        jc      bad_start
        mov     ah, 4Dh
        int     21h
        cmp     byte [stopped], 0
        je      .ended
        mov     ah, 1
.ended: mov     byte [result], 'E'
        mov     [result + 1], al
        mov     [result + 2], ah
        call    hand_on
        jmp     finish

bad_request:
        mov     byte [result], 'R'
        jmp     failed
bad_resident:
        mov     byte [result], 'T'
        jmp     failed
bad_dir:
        mov     byte [result], 'D'
        jmp     failed
bad_drive:
        mov     byte [result], 'V'
        mov     ax, 15
        jmp     failed
bad_start:
        mov     byte [result], 'X'
failed: mov     [result + 1], al
        call    hand_on
finish: call    write_result
        mov     ax, 4C00h
        int     21h

; The program's int 23h: an ordinary end, noted as a Ctrl-C one.
on_break:
        mov     byte [cs:stopped], 1
        mov     ax, 4C00h
        int     21h

; Starts the program named at DX with the parameter block `block` and waits for it (DOS
; function 4B00h), which keeps no register: the stack and the segments come back here. CF and
; AX as DOS left them.
exec:   mov     [saved_sp], sp
        mov     bx, block
        mov     ax, 4B00h
        int     21h
        cli
        mov     bx, cs
        mov     ss, bx
        mov     sp, [cs:saved_sp]
        sti
        mov     ds, bx
        mov     es, bx
        ret

; Moves SI past the next zero byte.
skip_string:
        lodsb
        or      al, al
        jnz     skip_string
        ret

; Moves SI past a tail (count, characters, CR).
skip_tail:
        lodsb
        xor     ah, ah
        add     si, ax
        inc     si
        ret

; Starts each resident program of the request at SI; CF with the error in AL when one fails or
; does not stay resident. SI is left after the list.
load_residents:
        cmp     byte [si], 0
        jne     .load
        inc     si
        clc
        ret
.load:  mov     dx, si
        call    skip_string
        mov     [block_tail], si
        call    skip_tail
        push    si
        mov     ax, [env_segment]
        mov     [block], ax
        mov     [block_fcb1 + 2], cs
        mov     [block_fcb2 + 2], cs
        call    exec
        pop     si
        jc      .failed
        mov     ah, 4Dh
        int     21h
        cmp     ah, 3
        je      load_residents
        mov     al, 31                          ; it ended instead of staying
.failed:
        stc
        ret

; Opens each device of the request at SI in the place of its handle number.
set_up_handles:
        lodsb
        cmp     al, 0FFh
        je      .done
        mov     [handle], al
        mov     dx, si
        call    skip_string
        mov     ax, 3D02h
        int     21h
        jc      set_up_handles
        mov     bx, ax
        mov     cl, [handle]
        xor     ch, ch
        mov     ah, 46h
        int     21h
        mov     ah, 3Eh
        int     21h
        jmp     set_up_handles
.done:  ret

; QXSTART.ENV, when there, after a copy of our own variables, in a block of its own whose
; segment goes to env_segment (0, our own, without the file). CF on failure.
read_environment:
        mov     dx, env_name
        mov     ax, 3D00h
        int     21h
        jnc     .open
        clc
        ret
.open:  mov     bx, ax
        mov     ax, 4202h
        xor     cx, cx
        xor     dx, dx
        int     21h
        jc      .close
        or      dx, dx
        jnz     .too_big
        cmp     ax, env_max
        ja      .too_big
        mov     [env_size], ax
        mov     ax, 4200h
        xor     cx, cx
        xor     dx, dx
        int     21h
        call    env_length
        mov     [own_env_size], si
        push    bx
        mov     bx, si
        add     bx, [env_size]
        add     bx, 16 + 15                     ; the closing zero, rounded up
        mov     cl, 4
        shr     bx, cl
        mov     ah, 48h
        int     21h
        pop     bx
        jc      .close
        mov     [env_segment], ax
        mov     es, ax
        push    ds
        mov     ds, [2Ch]
        xor     si, si
        xor     di, di
        mov     cx, [cs:own_env_size]
        rep     movsb
        pop     ds
        push    ds
        mov     cx, [env_size]
        mov     dx, di
        mov     ax, es
        mov     ds, ax
        mov     ah, 3Fh
        int     21h
        pop     ds
        jc      .close
        mov     di, [own_env_size]
        add     di, [env_size]
        mov     byte [es:di], 0
        push    cs
        pop     es
        mov     ah, 3Eh
        int     21h
        clc
        ret
.too_big:
        mov     ax, 8
        stc
.close: pushf
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     ax
        popf
        push    cs
        pop     es
        ret

; The COM ports to drain start at 115200 baud, 8 data bits, no parity, one stop bit: DOSBox's
; serial emulation sends at the speed set, and leaves its ports at 9600 (64 KB in 68 s). A program
; that sets a speed of its own still gets it.
set_speeds:
        push    si
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     bl, [cs:drain]
        xor     si, si
.port:  shr     bl, 1
        jnc     .next
        mov     dx, [si]
        or      dx, dx
        jz      .next
        add     dx, 3                           ; the line control register
        mov     al, 83h                         ; the divisor latch, 8N1
        out     dx, al
        sub     dx, 3
        mov     al, 1                           ; 115200 / 1
        out     dx, al
        inc     dx
        xor     al, al
        out     dx, al
        add     dx, 2
        mov     al, 03h                         ; 8N1, the latch closed
        out     dx, al
.next:  add     si, 2
        or      bl, bl
        jnz     .port
        pop     ds
        pop     si
        ret

; After the program: the residents hand on what they hold, then the COM ports drain.
hand_on:
        push    ax
        mov     ax, 0D701h
        int     2Fh
        push    cs
        pop     ds
        push    cs
        pop     es
        mov     bl, [drain]
        or      bl, bl
        jz      .done
        mov     si, 0
.port:  shr     bl, 1
        jnc     .next
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     dx, [si]
        mov     cx, [6Ch]
        pop     ds
        or      dx, dx
        jz      .next
        add     dx, 5                           ; the line status register
.wait:  in      al, dx
        test    al, 40h                         ; transmitter empty
        jnz     .next
        call    bios_ticks
        sub     ax, cx
        cmp     ax, 18
        jb      .wait
.next:  add     si, 2
        or      bl, bl
        jnz     .port
        mov     cx, 3                           ; two whole ticks: three changes of the count
.tick:  push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     ax, [6Ch]
.same:  sti
        hlt
        cmp     ax, [6Ch]
        je      .same
        pop     ds
        loop    .tick
.done:  pop     ax
        ret

write_result:
        mov     dx, out_name
        mov     si, result
        mov     cx, 3
        jmp     write_file

        dos_routines

in_name:        db      "?:\QXSTART.IN", 0
out_name:       db      "?:\QXSTART.OUT", 0
env_name:       db      "?:\QXSTART.ENV", 0
result:         db      0, 0, 0
stopped:        db      0
drain:          db      0
env_segment:    dw      0
block:          dw      0               ; the environment: ours, or ours and QXSTART.ENV's
block_tail:     dw      0, 0
block_fcb1:     dw      fcb1, 0
block_fcb2:     dw      fcb2, 0

        section .bss
drive:          resb    1
handle:         resb    1
dirs:           resw    1
program:        resw    1
tail_at:        resw    1
saved_sp:       resw    1
old_23:         resw    2
env_size:       resw    1
own_env_size:   resw    1
fcb1:           resb    37
fcb2:           resb    37
request_max     equ     2048
env_max         equ     32768
request:        resb    request_max
                resb    512
stack_top:
