; qxscreen: resident code of qx-dosbox that carries a DOS program's text screen out of a
; headless DOSBox and the operator's keys in, over an emulated serial port whose far end is
; qx-dosbox itself (DOSBox's nullmodem, transparent).
;
; Loaded before the program with the drive of qx-dosbox as its tail (" Y"), it reads
; QXSCREEN.IN there and deletes it: port (word, the UART's base), IRQ (byte), secret (16 bytes).
; The first bytes it sends are a hello frame holding the secret, so that qx-dosbox trusts
; nothing before it. Every timer tick, and whenever the program asks int 16h for a key, the
; visible text page is compared with a shadow copy and the runs that changed are sent, with the
; cursor, the video mode and how many keys it has handed on. No DOS or BIOS service is called
; from an interrupt; the UART is driven by its interrupt, with its FIFO when it has one.
;
; Frames out: A5h, type, length (0..250), payload, then two check bytes s1, s2 over type,
; length and payload (s1 += byte, s2 += s1, both mod 256):
;   'H' version (1), secret (16)
;   'G' video mode, columns, rows sent, flags (bit 0 blink, bit 1 graphics)
;   'S' first cell (word), then character/attribute pairs
;   'C' cursor column, row, shape start line, shape end line
;   'A' keys handed on so far (mod 256)
;   'E' the program has ended (sent by the drain)
; Messages in: A5h, type, low, high, check (type xor low xor high xor 5Ah):
;   'K' a key as the BIOS keeps it (scan code high, character low)
;   'R' send everything again
;
; DOS's Ctrl-C: a Ctrl-C read by int 21h 01h or 08h, or waiting when a program calls one of
; the functions 01h-0Ch that look for it (not 06h and 07h), is taken, "^C" written and int 23h
; called, as DOS does and DOSBox 0.74 does not; so that a program that lets DOS end it on Ctrl-C
; ends, through qxstart's int 23h handler.
;
; qxstart loads it (DOS function 31h keeps it) and after the program calls int 2Fh with AX =
; D701h, where each resident hands on what it holds: here the last screen and 'E' are sent, the
; UART has sent them when it returns, and the call goes on to the handler before ours.
        cpu     8086
%include "dos_lib.inc"
        org     100h

HAND_ON         equ     0D701h          ; int 2Fh: the program has ended
SYNC            equ     0A5h
TX_SIZE         equ     4096            ; a power of 2
TX_MASK         equ     TX_SIZE - 1
MAX_CELLS       equ     4000            ; 80 x 50
MAX_RUN         equ     124             ; cells per frame: a 250-byte payload
KEY_RING        equ     64              ; words, a power of 2
KEY_MASK        equ     KEY_RING * 2 - 1
STACK_SIZE      equ     512

start:  jmp     init

; ---- Resident data.
old08:          dd      0
old16:          dd      0
old2f:          dd      0
old21:          dd      0
oldirq:         dd      0
base:           dw      0               ; the UART's first port
irq:            db      0
fifo:           dw      1               ; bytes the transmitter takes at once
busy:           db      0               ; the scan runs (one at a time)
ended:          db      0               ; the drain has begun: no more keys
tx_head:        dw      0               ; next byte to store (the scan's)
tx_tail:        dw      0               ; next byte to send (the interrupt's)
kr_head:        dw      0               ; key ring: next to hand on
kr_tail:        dw      0               ; next free
keys_in:        db      0               ; keys handed on to the BIOS buffer
keys_told:      db      0FFh            ; the count last sent
taken:          db      0               ; the program took a key since the last scan
last_tick:      dw      0
last_mode:      db      0FFh            ; what the last 'G' said
last_cols:      db      0
last_rows:      db      0
last_flags:     db      0
last_cursor:    dw      0FFFFh
last_shape:     dw      0FFFFh
valid:          dw      0               ; shadow bytes below this match what was sent
cells2:         dw      0               ; bytes of the page being compared
run_start:      dw      0
rx_count:       db      0               ; bytes of the message being received
rx_msg:         db      0, 0, 0, 0
saved_ss:       dw      0
saved_sp:       dw      0

; ---- Timer: the BIOS first, then our work unless it runs already.
int08:  pushf
        call    far [cs:old08]
        call    try_work
        iret

; ---- Keyboard service: the screen is settled when the program asks for a key.
int16:  cmp     ah, 00h
        je      .wait
        cmp     ah, 10h
        je      .wait
        cmp     ah, 01h
        je      .poll
        cmp     ah, 11h
        je      .poll
        jmp     far [cs:old16]
.wait:  call    try_work
        pushf
        call    far [cs:old16]
        mov     byte [cs:taken], 1
        iret
.poll:  push    ax
        push    ds
        mov     ax, 40h
        mov     ds, ax
        mov     ax, [6Ch]
        pop     ds
        cmp     byte [cs:taken], 0
        jne     .scan
        cmp     ax, [cs:last_tick]
        je      .skip
.scan:  mov     [cs:last_tick], ax
        mov     byte [cs:taken], 0
        call    try_work
.skip:  pop     ax
        jmp     far [cs:old16]

; ---- DOS: its Ctrl-C check.
int21:  cmp     ah, 01h
        jb      .pass
        cmp     ah, 0Ch
        ja      .pass
        cmp     ah, 06h
        je      .pass
        cmp     ah, 07h
        je      .pass
        call    break_waiting
        cmp     ah, 01h
        je      .read
        cmp     ah, 08h
        je      .read
.pass:  jmp     far [cs:old21]
.read:  push    ax
        pushf
        call    far [cs:old21]
        cmp     al, 03h
        je      .break
        add     sp, 2
        iret
.break: call    on_break                ; the program's handler went on: read again
        pop     ax
        jmp     .read

; A Ctrl-C first in the BIOS keyboard buffer is taken, and DOS's answer to it given.
break_waiting:
        push    ds
        push    bx
        mov     bx, 40h
        mov     ds, bx
        mov     bx, [1Ah]
        cmp     bx, [1Ch]
        je      .none
        cmp     byte [bx], 03h
        jne     .none
        add     bx, 2
        cmp     bx, [82h]
        jb      .taken
        mov     bx, [80h]
.taken: mov     [1Ah], bx
        pop     bx
        pop     ds
        jmp     on_break
.none:  pop     bx
        pop     ds
        ret

; "^C", a line end, and the program's int 23h (qxstart's ends it as 4Ch would).
on_break:
        push    ax
        mov     al, '^'
        int     29h
        mov     al, 'C'
        int     29h
        mov     al, 13
        int     29h
        mov     al, 10
        int     29h
        pop     ax
        int     23h
        ret

; ---- Multiplex: the drain, then whoever came before us.
int2f:  cmp     ax, HAND_ON
        jne     .chain
        call    drain
.chain: jmp     far [cs:old2f]

; ---- The UART's interrupt.
comirq: push    ax
        push    bx
        push    cx
        push    dx
        push    si
        push    ds
        mov     ax, cs
        mov     ds, ax
.next:  mov     dx, [base]
        add     dx, 2
        in      al, dx                  ; IIR
        test    al, 1
        jnz     .eoi
        and     al, 06h
        cmp     al, 04h
        je      .rx
        cmp     al, 02h
        je      .tx
        mov     dx, [base]
        add     dx, 5
        cmp     al, 06h
        je      .status
        inc     dx                      ; MSR
.status:
        in      al, dx
        jmp     .next
.rx:    mov     dx, [base]
        add     dx, 5
        in      al, dx                  ; LSR
        test    al, 1
        jz      .next
        mov     dx, [base]
        in      al, dx
        call    rx_byte
        jmp     .rx
.tx:    call    send_some
        jmp     .next
.eoi:   mov     al, 20h
        cmp     byte [irq], 8
        jb      .master
        out     0A0h, al
.master:
        out     20h, al
        pop     ds
        pop     si
        pop     dx
        pop     cx
        pop     bx
        pop     ax
        iret

; A received byte (AL); DS = CS, interrupts off.
rx_byte:
        mov     bl, [rx_count]
        xor     bh, bh
        or      bx, bx
        jnz     .store
        cmp     al, SYNC
        jne     .out
        mov     byte [rx_count], 1
.out:   ret
.store: mov     [rx_msg + bx - 1], al
        inc     bx
        mov     [rx_count], bl
        cmp     bl, 5
        jb      .out
        mov     byte [rx_count], 0
        mov     al, [rx_msg]
        xor     al, [rx_msg + 1]
        xor     al, [rx_msg + 2]
        xor     al, 5Ah
        cmp     al, [rx_msg + 3]
        jne     .out
        mov     al, [rx_msg]
        cmp     al, 'K'
        je      .key
        cmp     al, 'R'
        jne     .out
        mov     word [valid], 0
        mov     byte [last_mode], 0FFh
        mov     word [last_cursor], 0FFFFh
        mov     al, [keys_in]
        not     al                      ; anything but keys_in
        mov     [keys_told], al
        ret
.key:   cmp     byte [ended], 0
        jne     .out
        mov     ax, [rx_msg + 1]
        ; In order: straight into the BIOS buffer only while none wait in the ring.
        mov     bx, [kr_head]
        cmp     bx, [kr_tail]
        jne     .ring
        call    bios_put
        jc      .ring
        inc     byte [keys_in]
        ret
.ring:  mov     bx, [kr_tail]
        mov     si, bx
        add     si, 2
        and     si, KEY_MASK
        cmp     si, [kr_head]
        je      .out                    ; full: qx-dosbox sends no more than it holds
        mov     [key_ring + bx], ax
        mov     [kr_tail], si
        ret

; Puts the key AX at the tail of the BIOS keyboard buffer; CF when it is full. Interrupts off.
bios_put:
        push    ds
        push    bx
        push    si
        mov     bx, 40h
        mov     ds, bx
        mov     bx, [1Ch]
        mov     si, bx
        add     si, 2
        cmp     si, [82h]
        jb      .in
        mov     si, [80h]
.in:    cmp     si, [1Ah]
        je      .full
        mov     [bx], ax
        mov     [1Ch], si
        clc
        jmp     .done
.full:  stc
.done:  pop     si
        pop     bx
        pop     ds
        ret

; Hands on the keys of the ring that the BIOS buffer has room for. DS = CS.
move_keys:
        pushf
        cli
.next:  mov     bx, [kr_head]
        cmp     bx, [kr_tail]
        je      .done
        mov     ax, [key_ring + bx]
        call    bios_put
        jc      .done
        add     bx, 2
        and     bx, KEY_MASK
        mov     [kr_head], bx
        inc     byte [keys_in]
        jmp     .next
.done:  popf
        ret

; Moves up to one FIFO's worth from the ring to the transmitter, and says whether more is to
; come. DS = CS, interrupts off.
send_some:
        mov     dx, [base]
        add     dx, 5
        in      al, dx
        test    al, 20h                 ; the transmitter takes bytes
        jz      .ier
        mov     cx, [fifo]
        mov     si, [tx_tail]
        mov     dx, [base]
.byte:  cmp     si, [tx_head]
        je      .sent
        mov     al, [txbuf + si]
        out     dx, al
        inc     si
        and     si, TX_MASK
        loop    .byte
.sent:  mov     [tx_tail], si
.ier:   mov     dx, [base]
        inc     dx
        mov     al, 01h                 ; received data
        mov     si, [tx_tail]
        cmp     si, [tx_head]
        je      .set
        mov     al, 03h                 ; and the transmitter's room
.set:   out     dx, al
        ret

; Starts the transmitter after bytes were queued. DS = CS.
kick:   pushf
        cli
        call    send_some
        popf
        ret

; Our work, unless it runs already: on a stack of our own, interrupts on.
try_work:
        pushf
        cli
        cmp     byte [cs:busy], 0
        jne     .out
        mov     byte [cs:busy], 1
        mov     [cs:saved_ss], ss
        mov     [cs:saved_sp], sp
        push    cs
        pop     ss
        mov     sp, stack_top
        sti
        push_all
        mov     ax, cs
        mov     ds, ax
        call    move_keys
        call    scan
        pop_all
        cli
        mov     ss, [cs:saved_ss]
        mov     sp, [cs:saved_sp]
        mov     byte [cs:busy], 0
.out:   popf
        ret

; Free bytes in the transmit ring, in AX. DS = CS.
tx_free:
        mov     ax, [tx_tail]
        sub     ax, [tx_head]
        dec     ax
        and     ax, TX_MASK
        ret

; Frame helpers: DI is the ring position, CL/CH the check sums. DS = CS.
; frame_begin: AL type, AH length; the caller has made sure of the room.
frame_begin:
        mov     di, [tx_head]
        push    ax
        mov     al, SYNC
        mov     [txbuf + di], al
        inc     di
        and     di, TX_MASK
        xor     cx, cx
        pop     ax
        push    ax
        call    put
        pop     ax
        mov     al, ah
        jmp     put
put:    mov     [cs:txbuf + di], al
        inc     di
        and     di, TX_MASK
        add     cl, al
        add     ch, cl
        ret
frame_end:
        mov     al, cl
        mov     [txbuf + di], al
        inc     di
        and     di, TX_MASK
        mov     al, ch
        mov     [txbuf + di], al
        inc     di
        and     di, TX_MASK
        mov     [tx_head], di
        jmp     kick

; The screen, the cursor, the mode and the key count against what was sent; sends what
; differs as far as the ring has room. CF when something is left for the next time. DS = CS.
scan:   mov     ax, 40h
        mov     es, ax
        ; The mode and the page's size.
        mov     bl, [es:49h]
        xor     bh, bh                  ; flags
        test    byte [es:65h], 20h
        jz      .noblink
        or      bh, 1
.noblink:
        cmp     bl, 3
        jbe     .text
        cmp     bl, 7
        je      .text
        or      bh, 2
.text:  mov     cx, [es:4Ah]            ; columns
        or      ch, ch
        jz      .cols
        mov     cx, 255
.cols:  mov     al, [es:84h]            ; rows - 1
        inc     al
        cmp     al, 1
        ja      .rows
        mov     al, 25
.rows:  jcxz    .fits                   ; at most MAX_CELLS: fewer rows when larger
        push    ax
        mov     ax, MAX_CELLS
        xor     dx, dx
        div     cx
        cmp     ax, 255
        jbe     .most
        mov     ax, 255
.most:  mov     dl, al
        pop     ax
        cmp     al, dl
        jbe     .fits
        mov     al, dl
.fits:  cmp     bl, [last_mode]
        jne     .newmode
        cmp     cl, [last_cols]
        jne     .newmode
        cmp     al, [last_rows]
        jne     .newmode
        cmp     bh, [last_flags]
        je      .samemode
.newmode:
        push    ax
        call    tx_free
        cmp     ax, 16
        pop     ax
        jb      .full
        mov     [last_mode], bl
        mov     [last_cols], cl
        mov     [last_rows], al
        mov     [last_flags], bh
        mov     word [valid], 0
        push    ax
        mov     ax, 'G' | (4 << 8)
        call    frame_begin
        mov     al, bl
        call    put
        mov     al, [last_cols]
        call    put
        mov     al, [last_rows]
        call    put
        mov     al, [last_flags]
        call    put
        call    frame_end
        pop     ax
.samemode:
        test    byte [last_flags], 2
        jnz     .keys                   ; graphics: no text to send
        ; The page: B000h in mode 7, else B800h; its start from 40:4Eh.
        mov     al, [last_cols]
        mul     byte [last_rows]
        shl     ax, 1
        mov     [cells2], ax
        mov     ax, 0B800h
        cmp     byte [last_mode], 7
        jne     .seg
        mov     ax, 0B000h
.seg:   mov     cx, [es:4Eh]            ; the page's start, a multiple of 16
        shr     cx, 1
        shr     cx, 1
        shr     cx, 1
        shr     cx, 1
        add     ax, cx
        push    ds
        mov     ds, ax                  ; DS: the page, from here to .runs_done
        mov     dx, [cs:cells2]
        xor     bx, bx
.find:  cmp     bx, dx
        jae     .runs_done
        call    differs
        jnz     .run
        add     bx, 2
        jmp     .find
.run:   mov     [cs:run_start], bx
        mov     si, bx
        add     si, 2                   ; the run's end
.extend:
        mov     cx, 4                   ; a gap of up to three equal cells joins two runs
        mov     bx, si
.look:  cmp     bx, dx
        jae     .emit
        mov     ax, bx
        sub     ax, [cs:run_start]
        cmp     ax, MAX_RUN * 2
        jae     .emit
        call    differs
        jnz     .grow
        add     bx, 2
        loop    .look
        jmp     .emit
.grow:  lea     si, [bx + 2]
        jmp     .extend
.emit:  ; [run_start, si): room for 5 + 2 + its bytes?
        push    ds
        push    cs
        pop     ds
        call    tx_free
        pop     ds
        mov     cx, si
        sub     cx, [cs:run_start]
        add     cx, 7
        cmp     ax, cx
        jb      .stop
        call    send_run
        cmp     si, [cs:valid]
        jbe     .sent
        mov     [cs:valid], si
.sent:  mov     bx, si
        jmp     .find
.stop:  pop     ds
        stc
        ret
.runs_done:
        pop     ds
        ; The cursor of the page shown.
        mov     bl, [es:62h]
        and     bx, 7
        shl     bx, 1
        mov     ax, [es:50h + bx]
        mov     bx, [es:60h]
        cmp     ax, [last_cursor]
        jne     .cursor
        cmp     bx, [last_shape]
        je      .keys
.cursor:
        push    ax
        call    tx_free
        cmp     ax, 16
        pop     ax
        jb      .full
        mov     [last_cursor], ax
        mov     [last_shape], bx
        mov     ax, 'C' | (4 << 8)
        call    frame_begin
        mov     al, [last_cursor]
        call    put
        mov     al, [last_cursor + 1]
        call    put
        mov     al, [last_shape + 1]
        call    put
        mov     al, [last_shape]
        call    put
        call    frame_end
.keys:  mov     al, [keys_in]
        cmp     al, [keys_told]
        je      .done
        call    tx_free
        cmp     ax, 16
        jb      .full
        mov     al, [keys_in]
        mov     [keys_told], al
        mov     ax, 'A' | (1 << 8)
        call    frame_begin
        mov     al, [keys_told]
        call    put
        call    frame_end
.done:  clc
        ret
.full:  stc
        ret

; ZF clear when the cell at byte BX of the page differs from the shadow. DS = the video memory.
differs:
        cmp     bx, [cs:valid]
        jae     .yes
        mov     ax, [bx]
        cmp     ax, [cs:shadow + bx]
        ret
.yes:   or      sp, sp
        ret

; Sends the run [run_start, SI) of the page (DS = the video memory) and keeps it in the shadow.
send_run:
        push    dx
        push    si
        push    es
        push    cs
        pop     es
        mov     bx, [es:run_start]
        mov     ax, si
        sub     ax, bx
        add     ax, 2
        mov     ah, al                  ; the payload's length
        mov     al, 'S'
        push    ds
        push    cs
        pop     ds
        call    frame_begin
        mov     ax, [run_start]
        shr     ax, 1
        push    ax
        call    put
        pop     ax
        mov     al, ah
        call    put
        pop     ds
        mov     dx, si                  ; the end
.cell:  cmp     bx, dx
        jae     .end
        mov     ax, [bx]
        mov     [es:shadow + bx], ax
        call    put
        mov     al, ah
        call    put
        add     bx, 2
        jmp     .cell
.end:   push    ds
        push    cs
        pop     ds
        call    frame_end
        pop     ds
        pop     es
        pop     si
        pop     dx
        ret

; After the program: no more keys; the last screen and 'E' are sent, and the UART has sent
; them (at most about two seconds), then two ticks more for the emulator to pass them on.
drain:  push_all
        mov     ax, cs
        mov     ds, ax
        sti
        cmp     byte [ended], 0
        jne     .back                   ; once only
        mov     byte [ended], 1
        mov     ax, [kr_tail]
        mov     [kr_head], ax
        mov     cx, 40                  ; ticks
.screen:
        call    wait_idle
        push    cx
        call    scan
        pop     cx
        jc      .later
        call    tx_free
        cmp     ax, 16
        jb      .later
        mov     ax, 'E'
        call    frame_begin
        call    frame_end
        jmp     .flush                  ; the scan stays ours: nothing follows 'E'
.later: mov     byte [busy], 0
        call    tick
        loop    .screen
.flush: mov     cx, 40
.empty: mov     ax, [tx_tail]
        cmp     ax, [tx_head]
        jne     .wait
        mov     dx, [base]
        add     dx, 5
        in      al, dx
        test    al, 40h                 ; the transmitter is empty
        jnz     .sent
.wait:  call    tick
        loop    .empty
.sent:  call    tick
        call    tick
.back:  pop_all
        ret

; Takes the scan for ourselves (the timer's may be running): busy is ours.
wait_idle:
        cli
        cmp     byte [busy], 0
        je      .mine
        sti
        hlt
        jmp     wait_idle
.mine:  mov     byte [busy], 1
        sti
        ret

; Waits for the next timer tick.
tick:   push    ax
        push    es
        mov     ax, 40h
        mov     es, ax
        mov     ax, [es:6Ch]
.wait:  sti
        hlt
        cmp     ax, [es:6Ch]
        je      .wait
        pop     es
        pop     ax
        ret

; ---- Installation (not kept).
init:   mov     si, 81h                 ; the tail: our drive, else the current one
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 'A'
        jae     .drive
        mov     ah, 19h
        int     21h
        add     al, 'A'
.drive: mov     [in_name], al
        mov     dx, in_name
        mov     si, request
        mov     cx, request_size
        call    read_file
        jc      .no_request
        cmp     ax, request_size
        jne     .no_request
        mov     dx, in_name
        mov     ah, 41h
        int     21h
        jmp     .read
.no_request:
        mov     ax, 4C01h
        int     21h
.read:  mov     ax, [request]
        mov     [base], ax
        mov     al, [request + 2]
        and     al, 15
        mov     [irq], al

        ; 115200 baud (divisor 1), 8 data bits, no parity, one stop bit.
        mov     dx, [base]
        add     dx, 3
        mov     al, 80h
        out     dx, al
        mov     dx, [base]
        mov     al, 1
        out     dx, al
        inc     dx
        xor     al, al
        out     dx, al
        mov     dx, [base]
        add     dx, 3
        mov     al, 03h
        out     dx, al
        ; The FIFO, where the UART has one: the transmitter then takes 16 bytes at once.
        mov     dx, [base]
        add     dx, 2
        mov     al, 07h
        out     dx, al
        in      al, dx
        and     al, 0C0h
        cmp     al, 0C0h
        jne     .nofifo
        mov     word [fifo], 16
.nofifo:
        mov     dx, [base]
        add     dx, 4
        mov     al, 0Bh                 ; DTR, RTS, OUT2 (the interrupt line)
        out     dx, al
        mov     dx, [base]              ; what is waiting is not ours
        in      al, dx
        add     dx, 5
        in      al, dx
        inc     dx
        in      al, dx

        ; The hello first: nothing before it is trusted.
        mov     ax, 'H' | (17 << 8)
        call    frame_begin
        mov     al, 1
        call    put
        mov     si, request + 3
        mov     bx, 16
.secret:
        lodsb
        call    put
        dec     bx
        jnz     .secret
        mov     [tx_head], di
        ; frame_end's check bytes, without its kick: the interrupt is not ours yet.
        mov     al, cl
        mov     [txbuf + di], al
        inc     di
        mov     al, ch
        mov     [txbuf + di], al
        inc     di
        mov     [tx_head], di

        ; The vectors.
        mov     al, [irq]
        add     al, 8
        cmp     byte [irq], 8
        jb      .vector
        add     al, 70h - 16
.vector:
        mov     [irq_vector], al
        mov     ah, 35h
        int     21h
        mov     [oldirq], bx
        mov     [oldirq + 2], es
        mov     dx, comirq
        mov     al, [irq_vector]
        mov     ah, 25h
        int     21h
        save_vector 08h, old08
        save_vector 16h, old16
        save_vector 2Fh, old2f
        save_vector 21h, old21
        set_vector 2Fh, int2f
        set_vector 16h, int16
        set_vector 08h, int08
        set_vector 21h, int21

        ; The interrupt line open at the PIC (and the cascade for IRQ 8-15).
        cli
        mov     cl, [irq]
        mov     ah, 1
        cmp     cl, 8
        jb      .master
        sub     cl, 8
        shl     ah, cl
        not     ah
        in      al, 0A1h
        and     al, ah
        out     0A1h, al
        mov     cl, 2
        mov     ah, 1
.master:
        shl     ah, cl
        not     ah
        in      al, 21h
        and     al, ah
        out     21h, al
        call    kick
        sti

        ; Our environment is not needed; the rest stays.
        mov     es, [2Ch]
        mov     ah, 49h
        int     21h
        mov     dx, resident_paras
        mov     ax, 3100h
        int     21h

        dos_routines

in_name:        db      "?:\QXSCREEN.IN", 0
irq_vector:     db      0
request_size    equ     19
request:        times   request_size db 0
init_end:

        ; Beyond the file: what stays besides the code above.
        absolute init_end
        alignb  2
shadow:         resb    MAX_CELLS * 2
txbuf:          resb    TX_SIZE
key_ring:       resb    KEY_RING * 2
                resb    STACK_SIZE
stack_top:
resident_end:
resident_paras  equ     (resident_end - start + 100h + 15) / 16
