; qxstart: what qx-dosbox runs inside DOSBox. It reads QXSTART.IN from the drive it was started
; on, makes the requested directories and drive current, starts the DOS program with its command
; tail exactly as given (no shell in between, so nothing in a name or the tail is ever a command)
; and writes the outcome to QXSTART.OUT on that drive.
;
; QXSTART.IN: the current drive's letter; directories "X:\PATH",0 each made current on its
; drive, ended by an empty one; the program "X:\PATH\NAME.EXE",0; the tail as the PSP holds it
; (count, characters, CR).
; QXSTART.OUT, three bytes: "S",0,0 just before the start; then "E",code,how after the program
; ended (DOS function 4Dh), or "D"/"V"/"X"/"R",error,0 when a directory, the drive, the start
; or the request failed.
        cpu     8086
        org     100h

start:  mov     sp, stack_top
        ; Keep only our own memory: the program gets the rest.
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

        mov     dx, in_name
        mov     ax, 3D00h
        int     21h
        jc      bad_request
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, request_max
        mov     dx, request
        int     21h
        jc      bad_request
        mov     ah, 3Eh
        int     21h

        mov     si, request
        lodsb
        mov     [drive], al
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
        inc     si
        mov     dl, [drive]
        sub     dl, 'A'
        mov     ah, 0Eh
        int     21h
        mov     ah, 19h
        int     21h
        cmp     al, dl
        jne     bad_drive

        mov     [program], si
        call    skip_string
        mov     [block_tail], si
        mov     [block_tail + 2], cs
        ; The two FCBs from the tail's first two words, as the DOS shell fills them.
        inc     si
        mov     di, fcb1
        mov     ax, 2901h
        int     21h
        mov     di, fcb2
        mov     ax, 2901h
        int     21h
        mov     [block_fcb1 + 2], cs
        mov     [block_fcb2 + 2], cs

        mov     byte [result], 'S'
        call    write_result
        mov     [saved_sp], sp
        mov     dx, [program]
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
        jc      bad_start
        mov     ah, 4Dh
        int     21h
        mov     byte [result], 'E'
        mov     [result + 1], ax
        jmp     finish

bad_request:
        mov     byte [result], 'R'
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
finish: call    write_result
        mov     ax, 4C00h
        int     21h

; Moves SI past the next zero byte.
skip_string:
        lodsb
        or      al, al
        jnz     skip_string
        ret

write_result:
        mov     dx, out_name
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      .done
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 3
        mov     dx, result
        int     21h
        mov     ah, 3Eh
        int     21h
.done:  ret

in_name:        db      "?:\QXSTART.IN", 0
out_name:       db      "?:\QXSTART.OUT", 0
result:         db      0, 0, 0
block:          dw      0               ; the environment: a copy of ours
block_tail:     dw      0, 0
block_fcb1:     dw      fcb1, 0
block_fcb2:     dw      fcb2, 0

        section .bss
drive:          resb    1
program:        resw    1
saved_sp:       resw    1
fcb1:           resb    37
fcb2:           resb    37
request_max     equ     2048
request:        resb    request_max
                resb    512
stack_top:
