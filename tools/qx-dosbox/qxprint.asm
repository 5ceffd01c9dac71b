; qxprint: a resident program of ours that qxstart loads before the DOS program, so that every
; printer route of DOS reaches the host. DOSBox 0.74 has no printer: PRN and LPT1 swallow what
; is written, LPT2 and LPT3 are host files, function 05h ends DOSBox and int 17h answers
; time-out. qxprint hooks int 21h and int 17h and appends what a program prints to PRINTn.OUT on
; qx-dosbox's own drive, which qx-dosbox hands on to the port's destination as it grows:
; - opens and creates (3Ch, 3Dh, 5Bh, 6Ch) whose last path part is PRN or LPT1-3, in any case,
;   with an extension or a trailing colon, open DOSBox's LPT1 device instead; the handle's entry
;   in the job file table is noted with its port, so that duplicates and the inherited handle 4
;   follow, and writes (40h) to it are appended;
; - the same for the FCB calls (0Fh, 16h open; 15h, 22h, 28h write);
; - function 05h and int 17h 00h print a byte (int 17h 01h and 02h answer a ready printer);
; - names of COM ports (AUX is COM1) in those spellings open DOSBox's COMn device, and 04h is
;   int 14h on COM1: DOSBox's serial emulation carries them.
; Each write is appended, and the file closed, before the call returns, with our own PSP current,
; so what is printed leaves DOSBox at once and nothing waits in here when the program ends.
;
; Tail: the drive of PRINTn.OUT, then the digits of the LPT ports that lead somewhere (" Y13");
; the others print nowhere. The BIOS data area (40:08h) and the equipment word list those ports.
        cpu     8086
%include "dos_lib.inc"
        org     100h

start:  jmp     install

old_21:         dd      0
old_17:         dd      0
lpt_set:        db      0               ; bit n: LPTn leads somewhere
port:           db      0               ; the port being written: 1-3
kind:           db      0               ; what a name is: 0 nothing, 1-3 LPTn, 11h-14h COMn
caller_psp:     dw      0
out_name:       db      "?:\PRINT?.OUT", 0
lpt_device:     db      "LPT1", 0
com_device:     db      "COM?", 0
byte_buf:       db      0
saved_name:     times 11 db 0
fcb_lpt:        db      "LPT1       "
fcb_com:        db      "COM?       "
devices:        db      "PRN", 0, 1
                db      "LPT1", 0, 1
                db      "LPT2", 0, 2
                db      "LPT3", 0, 3
                db      "AUX", 0, 11h
                db      "COM1", 0, 11h
                db      "COM2", 0, 12h
                db      "COM3", 0, 13h
                db      "COM4", 0, 14h
                db      0

%macro  dos 0                           ; the DOS we hooked
        pushf
        call    far [cs:old_21]
%endmacro

int21:  cmp     ah, 40h
        je      on_write
        cmp     ah, 3Dh
        je      on_open
        cmp     ah, 3Ch
        je      on_open
        cmp     ah, 5Bh
        je      on_open
        cmp     ah, 6Ch
        je      on_open_ext
        cmp     ah, 5Ah
        je      on_other_open
        cmp     ah, 05h
        je      on_print_byte
        cmp     ah, 04h
        je      on_aux_byte
        cmp     ah, 0Fh
        je      on_fcb_open
        cmp     ah, 16h
        je      on_fcb_open
        cmp     ah, 15h
        je      on_fcb_write
        cmp     ah, 22h
        je      on_fcb_write
        cmp     ah, 28h
        je      on_fcb_write
chain:  jmp     far [cs:old_21]

; Back to the caller with CF as it is now, and every register as it is.
return_cf:
        push    bp
        mov     bp, sp
        jc      .set
        and     byte [bp + 6], 0FEh
        pop     bp
        iret
.set:   or      byte [bp + 6], 1
        pop     bp
        iret

on_open:
        push    si
        mov     si, dx
        call    classify
        pop     si
        cmp     byte [cs:kind], 0
        je      on_other_open
        push    ds
        push    dx
        push    cs
        pop     ds
        call    device_name
        cmp     ah, 5Bh
        jne     .open
        mov     ah, 3Ch                         ; creating a device anew opens it
.open:  dos
        pop     dx
        pop     ds
        jc      return_cf
        call    note_handle
        clc
        jmp     return_cf

on_open_ext:
        call    classify                        ; DS:SI
        cmp     byte [cs:kind], 0
        je      on_other_open
        push    ds
        push    si
        push    dx
        push    cs
        pop     ds
        call    device_name
        mov     si, dx
        pop     dx
        dos
        pop     si
        pop     ds
        jc      return_cf
        call    note_handle
        clc
        jmp     return_cf

; Any other open: the entry it takes may have been a printer's, closed since.
on_other_open:
        dos
        jc      return_cf
        mov     byte [cs:kind], 0
        call    note_handle
        clc
        jmp     return_cf

on_write:
        push    ax
        call    entry_of_handle                 ; BX
        cmp     al, 0FFh
        je      .not_ours
        push    bx
        mov     bl, al
        xor     bh, bh
        mov     al, [cs:track + bx]
        pop     bx
        or      al, al
        jz      .not_ours
        mov     [cs:port], al
        pop     ax
        call    append                          ; DS:DX, CX
        jc      return_cf
        mov     ax, cx
        jmp     return_cf
.not_ours:
        pop     ax
        jmp     chain

on_print_byte:
        push    ax
        mov     byte [cs:port], 1
        call    append_byte                     ; DL
        pop     ax
        iret

on_aux_byte:
        push    ax
        push    dx
        mov     al, dl
        mov     ah, 1
        xor     dx, dx
        int     14h
        pop     dx
        pop     ax
        iret

on_fcb_open:
        push    si
        call    fcb_name                        ; SI: the name in the FCB at DS:DX
        cmp     byte [cs:kind], 0
        je      .plain
        ; DOSBox opens its own device under that name, ours put in for the call.
        push    cx
        push    di
        push    es
        push    ds
        push    cs
        pop     es
        mov     di, saved_name
        mov     cx, 11
        push    si
        rep     movsb
        pop     di
        push    ds
        pop     es
        push    cs
        pop     ds
        mov     si, fcb_lpt
        cmp     byte [kind], 10h
        jb      .put
        mov     al, [kind]
        sub     al, 11h - '1'
        mov     [fcb_com + 3], al
        mov     si, fcb_com
.put:   mov     cx, 11
        push    di
        rep     movsb
        pop     di
        pop     ds
        pop     es
        pop     di
        pop     cx
        mov     ax, [cs:fcb_call]
        dos
        ; The caller's name back.
        push    cx
        push    di
        push    es
        call    fcb_name_at
        push    ds
        pop     es
        mov     di, si
        push    ds
        push    cs
        pop     ds
        mov     si, saved_name
        mov     cx, 11
        rep     movsb
        pop     ds
        pop     es
        pop     di
        pop     cx
        pop     si
        iret
.plain: pop     si
        jmp     chain

fcb_call:       dw      0

on_fcb_write:
        push    si
        mov     [cs:fcb_call], ax
        call    fcb_name
        mov     al, [cs:kind]
        or      al, al
        jz      .plain
        cmp     al, 10h
        jae     .plain
        mov     [cs:port], al
        ; The records come from the DTA: one, or CX for 28h.
        push    bx
        push    cx
        push    dx
        push    ds
        push    es
        mov     ax, [si + 0Eh - 1]              ; the record size (SI is the name, at +1)
        cmp     byte [cs:fcb_call + 1], 28h
        jne     .one
        mul     cx
        or      dx, dx
        jz      .one
        mov     ax, 0FFFFh
.one:   mov     cx, ax
        mov     ah, 2Fh
        dos
        push    es
        pop     ds
        mov     dx, bx
        call    append
        pop     es
        pop     ds
        pop     dx
        pop     cx
        pop     bx
        mov     ax, [cs:fcb_call]
        dos                                     ; the FCB's own records advance
        xor     al, al
        pop     si
        iret
.plain: mov     ax, [cs:fcb_call]
        pop     si
        jmp     chain

; SI := the name field of the FCB at DS:DX (after an extended FCB's header); kind := what it is.
fcb_name:
        mov     [cs:fcb_call], ax
        call    fcb_name_at
        push    ax
        push    cx
        push    si
        push    di
        push    es
        push    cs
        pop     es
        mov     di, name_buf
        mov     cx, 8
.copy:  lodsb
        cmp     al, ' '
        je      .end
        call    upper
        stosb
        loop    .copy
.end:   xor     al, al
        stosb
        mov     di, name_buf
        call    kind_of_part
        pop     es
        pop     di
        pop     si
        pop     cx
        pop     ax
        ret

; SI := the name field of the FCB at DS:DX.
fcb_name_at:
        mov     si, dx
        cmp     byte [si], 0FFh
        jne     .normal
        add     si, 7
.normal:
        inc     si
        ret

; kind := what the ASCIIZ path at DS:SI names: its last part, before any extension and
; without a trailing colon.
classify:
        push    ax
        push    cx
        push    si
        push    di
        push    es
        push    cs
        pop     es
        mov     di, name_buf
        mov     cx, name_max - 1
.copy:  lodsb
        or      al, al
        jz      .end
        call    upper
        stosb
        loop    .copy
.end:   mov     byte [es:di], 0
        mov     byte [cs:kind], 0
        cmp     di, name_buf
        je      .done
        cmp     byte [es:di - 1], ':'
        jne     .part
        dec     di
        mov     byte [es:di], 0
.part:  push    ds
        push    cs
        pop     ds
        mov     si, name_buf
        cmp     byte [name_buf + 1], ':'
        jne     .from
        add     si, 2
.from:  mov     ax, si                          ; where the last part starts
.scan:  cmp     si, di
        jae     .found
        mov     cl, [si]
        inc     si
        cmp     cl, '\'
        je      .sep
        cmp     cl, '/'
        jne     .scan
.sep:   mov     ax, si
        jmp     .scan
.found: mov     di, ax
        call    kind_of_part
        pop     ds
.done:  pop     es
        pop     di
        pop     si
        pop     cx
        pop     ax
        ret

; kind := the device whose name the text at CS:DI holds, up to its end or a ".".
kind_of_part:
        push    ax
        push    si
        push    di
        push    ds
        push    cs
        pop     ds
        mov     si, devices
        mov     byte [kind], 0
.entry: cmp     byte [si], 0
        je      .done
        push    di
.cmp:   mov     al, [di]
        cmp     al, '.'
        jne     .char
        xor     al, al
.char:  cmp     al, [si]
        jne     .differ
        inc     si
        inc     di
        or      al, al
        jnz     .cmp
        pop     di
        mov     al, [si]
        mov     [kind], al
        jmp     .done
.differ:
        pop     di
.skip:  lodsb
        or      al, al
        jnz     .skip
        inc     si                              ; its kind
        jmp     .entry
.done:  pop     ds
        pop     di
        pop     si
        pop     ax
        ret

upper:  cmp     al, 'a'
        jb      .done
        cmp     al, 'z'
        ja      .done
        sub     al, 20h
.done:  ret

; DX := DOSBox's device for kind (DS = CS).
device_name:
        mov     dx, lpt_device
        cmp     byte [kind], 10h
        jb      .done
        push    ax
        mov     al, [kind]
        sub     al, 11h - '1'
        mov     [com_device + 3], al
        pop     ax
        mov     dx, com_device
.done:  ret

; AL := the job file table entry of handle BX in the current PSP (FFh: none).
entry_of_handle:
        push    bx
        push    cx
        push    di
        push    es
        mov     cx, bx
        mov     ah, 62h
        dos
        mov     es, bx
        mov     al, 0FFh
        cmp     cx, [es:32h]
        jae     .done
        les     di, [es:34h]
        add     di, cx
        mov     al, [es:di]
.done:  pop     es
        pop     di
        pop     cx
        pop     bx
        ret

; The entry of the handle in AX, just opened, belongs to kind's port (or to none).
note_handle:
        push    ax
        push    bx
        mov     bx, ax
        call    entry_of_handle
        cmp     al, 0FFh
        je      .done
        mov     bl, al
        xor     bh, bh
        mov     al, [cs:kind]
        cmp     al, 10h
        jb      .put
        xor     al, al
.put:   mov     [cs:track + bx], al
.done:  pop     bx
        pop     ax
        ret

; Appends the byte in DL to port's file.
append_byte:
        push    cx
        push    dx
        push    ds
        push    cs
        pop     ds
        mov     [byte_buf], dl
        mov     dx, byte_buf
        mov     cx, 1
        call    append
        pop     ds
        pop     dx
        pop     cx
        ret

; Appends CX bytes at DS:DX to port's file, with our own PSP current. CF and AX the DOS error
; when it fails; a port that leads nowhere takes every byte.
append:
        push    bx
        push    cx
        push    dx
        jcxz    .none
        push    cx
        mov     cl, [cs:port]
        mov     al, 1
        shl     al, cl
        pop     cx
        test    [cs:lpt_set], al
        jnz     .write
.none:  jmp     .taken
.write: mov     ah, 62h
        dos
        mov     [cs:caller_psp], bx
        mov     bx, cs
        mov     ah, 50h
        dos
        push    ds
        push    dx
        push    cs
        pop     ds
        mov     al, [port]
        add     al, '0'
        mov     [out_name + 8], al
        mov     dx, out_name
        mov     ax, 3D01h
        dos
        pop     dx
        pop     ds
        jc      .psp
        mov     bx, ax
        push    cx
        push    dx
        mov     ax, 4202h
        xor     cx, cx
        xor     dx, dx
        dos
        pop     dx
        pop     cx
        jc      .close
        mov     ah, 40h
        dos
        jc      .close
        cmp     ax, cx
        je      .close
        mov     ax, 1Dh                         ; write fault: the drive is full
        stc
.close: pushf
        push    ax
        mov     ah, 3Eh
        dos
        pop     ax
        popf
.psp:   pushf
        push    ax
        mov     bx, [cs:caller_psp]
        mov     ah, 50h
        dos
        pop     ax
        popf
        jmp     .done
.taken: clc
.done:  pop     dx
        pop     cx
        pop     bx
        ret

int17:  cmp     dx, 3
        jae     .chain
        push    ax
        push    cx
        mov     cl, dl
        inc     cl
        mov     al, 1
        shl     al, cl
        test    [cs:lpt_set], al
        pop     cx
        pop     ax
        jz      .chain
        cmp     ah, 0
        je      .print
        cmp     ah, 2
        jbe     .ready
.chain: jmp     far [cs:old_17]
.print: push    ax
        push    dx
        inc     dl
        mov     [cs:port], dl
        mov     dl, al
        call    append_byte
        pop     dx
        pop     ax
        mov     ah, 90h                         ; selected, not busy
        jnc     .done
        mov     ah, 08h                         ; I/O error
.done:  iret
.ready: mov     ah, 90h
        iret

name_max        equ     128
name_buf:       times name_max db 0
track:          times 256 db 0                  ; job file table entry -> its LPT port
resident_end:

; Not kept: reads the tail, lists the ports, hooks the interrupts and stays.
install:
        mov     si, 81h
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 0Dh
        je      .hook
        mov     [out_name], al
.digit: lodsb
        cmp     al, '1'
        jb      .hook
        cmp     al, '3'
        ja      .hook
        mov     cl, al
        sub     cl, '0'
        mov     al, 1
        shl     al, cl
        or      [lpt_set], al
        jmp     .digit
.hook:  ; The BIOS's list of printers: those that lead somewhere.
        push    ds
        mov     ax, 40h
        mov     ds, ax
        xor     bx, bx                          ; how many
        mov     si, 8
        mov     di, lpt_bases
        mov     cl, 1
.list:  mov     al, 1
        shl     al, cl
        xor     dx, dx
        test    [cs:lpt_set], al
        jz      .put
        mov     dx, [cs:di]
        inc     bx
.put:   mov     [si], dx
        add     si, 2
        add     di, 2
        inc     cl
        cmp     cl, 4
        jb      .list
        mov     ax, [10h]
        and     ax, 3FFFh
        mov     cl, 14
        shl     bx, cl
        or      ax, bx
        mov     [10h], ax
        pop     ds

        save_vector 21h, old_21
        save_vector 17h, old_17
        set_vector 21h, int21
        set_vector 17h, int17
        mov     es, [2Ch]
        mov     ah, 49h
        int     21h
        mov     dx, (resident_end - start + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

lpt_bases:      dw      378h, 278h, 3BCh
