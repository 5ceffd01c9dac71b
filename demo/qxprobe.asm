; qxprobe: a small DOS program that stands in for the label program QX.EXE in the tests and in
; `make demo-dos`. Its first act is to write its command tail, exactly as it arrived, to TAIL.OUT
; in the current directory. Then it reads the label file named by the tail's last word that does
; not start with "/", takes the data file name from the label (bytes 9..75) and copies that file
; to COPY.OUT, and prints it on LPT1 as it goes (its print step: a label program prints), and
; shows on its screen what it received.
;
; Exit codes: 0 done; 2 the label, 3 the data file cannot be read; 4 no label name in the tail;
; 5 COPY.OUT or TAIL.OUT cannot be written. With /E<digit> in the tail it ends with that digit
; right after writing TAIL.OUT (a program that fails); with /W it waits for a key at the end.
;
; Built with `nasm -f bin`: the 32-byte EXE header is written out below (mz_header), so that the
; file is a real MZ program for every DOS loader.
        cpu     8086
%include "dos_lib.inc"

        section header progbits start=0
        mz_header (bss_size + stack_size + 15) / 16, 0FFFFh, 0, image_size + bss_size + stack_size, 0

        section image progbits follows=header vstart=0
start:  ; DS = ES = the PSP; our data is in our own segment (SS = CS).
        mov     ax, ss
        mov     ds, ax
        mov     [psp], es

        ; The tail: PSP:80h holds its length, PSP:81h its characters.
        push    ds
        mov     ds, [psp]
        mov     si, 80h
        lodsb
        xor     ah, ah
        mov     cx, ax
        pop     es                              ; ES = our segment
        mov     [es:tail_len], ax
        mov     di, tail
        rep     movsb
        push    es
        pop     ds

        mov     dx, tail_name
        mov     si, tail
        mov     cx, [tail_len]
        call    write_file
        jc      no_output

        ; /E<digit>: end with that code.
        mov     al, 'E'
        call    find_switch
        jnz     find_label
        jcxz    find_label
        mov     al, [si]
        sub     al, '0'
        cmp     al, 9
        ja      find_label
        mov     ah, 4Ch
        int     21h

        ; The last word that does not start with "/" names the label file.
find_label:
        mov     si, tail
        mov     bx, tail
        add     bx, [tail_len]                  ; the tail's end
        mov     word [label_at], 0
.scan:  cmp     si, bx
        jae     .done
        mov     al, [si]
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        je      .blank
        mov     dx, si                          ; a word starts here
.word:  inc     si
        cmp     si, bx
        jae     .end
        mov     al, [si]
        cmp     al, ' '
        je      .end
        cmp     al, 9
        je      .end
        jmp     .word
.end:   mov     di, dx
        cmp     byte [di], '/'
        je      .scan
        mov     [label_at], dx
        mov     [label_end], si
        jmp     .scan
.blank: inc     si
        jmp     .scan
.done:  mov     si, [label_at]
        or      si, si
        jz      no_label
        mov     di, label_name
        mov     cx, [label_end]
        sub     cx, si
        rep     movsb
        mov     byte [di], 0

        ; The label's first 76 bytes hold the data file name at 9.
        mov     dx, label_name
        mov     si, buffer
        mov     cx, 76
        call    read_file
        jc      no_label_file
        cmp     ax, 10
        jb      no_label_file
        mov     si, buffer + 10
        mov     cl, [buffer + 9]
        xor     ch, ch
        cmp     cx, 66
        jbe     .fits
        mov     cx, 66
.fits:  mov     di, data_name
        rep     movsb
        mov     byte [di], 0

        ; Copy the data file to COPY.OUT.
        mov     dx, data_name
        mov     ax, 3D00h
        int     21h
        jc      no_data_file
        mov     [in_handle], ax
        mov     dx, copy_name
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      no_output
        mov     [out_handle], ax
        mov     dx, printer_name
        mov     ax, 3D01h
        int     21h
        jnc     .printer
        mov     ax, 0FFFFh
.printer:
        mov     [print_handle], ax
.copy:  mov     bx, [in_handle]
        mov     ah, 3Fh
        mov     cx, buffer_size
        mov     dx, buffer
        int     21h
        jc      no_data_file
        or      ax, ax
        jz      .copied
        mov     cx, ax
        add     [copied], ax
        adc     word [copied + 2], 0
        mov     bx, [out_handle]
        mov     ah, 40h
        mov     dx, buffer
        int     21h
        jc      no_output
        cmp     ax, cx
        jne     no_output
        mov     bx, [print_handle]
        cmp     bx, 0FFFFh
        je      .copy
        mov     ah, 40h
        mov     dx, buffer
        int     21h
        jmp     .copy
.copied:
        mov     bx, [print_handle]
        cmp     bx, 0FFFFh
        je      .closed
        mov     ah, 3Eh
        int     21h
.closed:
        mov     bx, [out_handle]
        mov     ah, 3Eh
        int     21h
        jc      no_output
        mov     bx, [in_handle]
        mov     ah, 3Eh
        int     21h

        ; What it received, on its screen.
        mov     dx, said_tail
        call    say
        mov     si, tail
        mov     cx, [tail_len]
        call    say_bytes
        mov     dx, said_label
        call    say
        mov     dx, label_name
        call    say_asciiz
        mov     dx, said_data
        call    say
        mov     dx, data_name
        call    say_asciiz
        mov     dx, said_copied
        call    say
        ; /W: wait for a key, so that a window stays to be read.
        mov     al, 'W'
        call    find_switch
        jnz     .leave
        mov     dx, said_wait
        call    say
        mov     ah, 08h
        int     21h
.leave: mov     ax, 4C00h
        int     21h

no_label_file:
        mov     al, 2
        jmp     quit
no_data_file:
        mov     al, 3
        jmp     quit
no_label:
        mov     al, 4
        jmp     quit
no_output:
        mov     al, 5
quit:   mov     ah, 4Ch
        int     21h

; Looks for "/" and the letter in AL in the tail: ZF set when found, SI after the letter and CX
; the characters after it.
find_switch:
        mov     si, tail
        mov     cx, [tail_len]
.next:  cmp     cx, 2
        jb      .none
        dec     cx
        cmp     byte [si], '/'
        jne     .on
        cmp     [si + 1], al
        jne     .on
        add     si, 2
        dec     cx
        cmp     al, al
        ret
.on:    inc     si
        jmp     .next
.none:  or      sp, sp
        ret

        dos_routines

; Writes CX bytes from SI to the screen.
say_bytes:
        mov     dx, si
        mov     bx, 1
        mov     ah, 40h
        int     21h
        ret

; Writes the zero-ended text at DX to the screen.
say_asciiz:
        mov     si, dx
        xor     cx, cx
.len:   cmp     byte [si], 0
        je      .go
        inc     si
        inc     cx
        jmp     .len
.go:    mov     si, dx
        jmp     say_bytes

tail_name:      db      "TAIL.OUT", 0
copy_name:      db      "COPY.OUT", 0
printer_name:   db      "LPT1", 0
said_tail:      db      "qxprobe, standing in for QX.EXE", 13, 10, "Command tail: [$"
said_label:     db      "]", 13, 10, "Label file:   $"
said_data:      db      13, 10, "Data file:    $"
said_copied:    db      13, 10, "Copied to COPY.OUT and printed on LPT1.", 13, 10, "$"
said_wait:      db      "Press a key to leave.$"
copied:         dw      0, 0
        align   16
image_size      equ     $ - $$

        section bss nobits vfollows=image
psp:            resw    1
tail_len:       resw    1
label_at:       resw    1
label_end:      resw    1
in_handle:      resw    1
out_handle:     resw    1
print_handle:   resw    1
tail:           resb    128
label_name:     resb    130
data_name:      resb    68
buffer_size     equ     4096
buffer:         resb    buffer_size
bss_size        equ     $ - $$
stack_size      equ     512

file_size       equ     32 + image_size
